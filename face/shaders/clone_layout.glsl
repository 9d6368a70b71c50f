// Eye Clone layout, hashed once per frame by the pre-pass into a 40 x 24 float table read with
// texelFetch: texel (k, i) is clone k of face slot i, holding the clone's centre in P (xy), its
// magnification 1.2..2.8 (z) and the eye it copies (w below 0.5: eye 1). Centres stay in the
// middle 84 % of the picture; the layout jumps Clone_Rate times a second (0 freezes it).

vec4 fxPre(vec2 uv) {
    float k = floor(uv.x * 40.0);
    float i = floor(uv.y * 24.0);
    vec3 h = hash32(vec2(k + i * 50.0, floor(time * Clone_Rate) * 0.37));
    return vec4((0.08 + 0.84 * h.x) * ASPECT(), 0.08 + 0.84 * h.y, 1.2 + 1.6 * h.z, h.z);
}
