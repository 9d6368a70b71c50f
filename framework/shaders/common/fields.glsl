// Field and memory accessors. Each clamps its point to the image, so callers may pass points
// outside it. The *Cell forms fetch the texel under p without filtering, for per-cell tables.
// Use: field(uv).r is the person mask; stateCell(uv) reads back what fxState wrote there.

vec4 field(vec2 p) { return texture(maskField, clamp(p, 0.0, 1.0)); }
vec4 motionAt(vec2 p) { return texture(motionField, clamp(p, 0.0, 1.0)); }
vec2 bodyVel(vec2 p) { return texture(physField, clamp(p, 0.0, 1.0)).rg; }
vec2 inertiaD(vec2 p) { return texture(physField, clamp(p, 0.0, 1.0)).ba; }

// i = 0, 1, 2 select the three newest frames; any other i the oldest.
vec4 echoAt(int i, vec2 p) {
    vec2 q = clamp(p, 0.0, 1.0);
    if (i == 0) return texture(echoTex0, q);
    if (i == 1) return texture(echoTex1, q);
    if (i == 2) return texture(echoTex2, q);
    return texture(echoTex3, q);
}

// Index of the texel under p; p = 1 maps to the last texel, not one past it.
ivec2 fxTexelUnder(sampler2D tex, vec2 p) {
    ivec2 size = textureSize(tex, 0);
    return clamp(ivec2(clamp(p, 0.0, 1.0) * vec2(size)), ivec2(0), size - 1);
}

vec4 stateAt(vec2 p) { return texture(stateTex, clamp(p, 0.0, 1.0)); }
vec4 stateCell(vec2 p) { return texelFetch(stateTex, fxTexelUnder(stateTex, p), 0); }
vec4 preAt(vec2 p) { return texture(preTex, clamp(p, 0.0, 1.0)); }
vec4 preCell(vec2 p) { return texelFetch(preTex, fxTexelUnder(preTex, p), 0); }
