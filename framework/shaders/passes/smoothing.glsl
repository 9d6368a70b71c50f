// Field smoothing over time: small changes (keying noise) are blended with the previous field,
// changes of 0.35 or more are taken at once. amin is the least share of the new value.

uniform sampler2D curTex;
uniform sampler2D prevTex;
uniform float amin;
uniform float warm; // 0 on cold frames: take the current field unblended

void main() {
    vec4 cur = texture(curTex, uv);
    vec4 prev = texture(prevTex, uv);
    vec4 a = clamp(amin + smoothstep(0.06, 0.35, abs(cur - prev)), 0.0, 1.0);
    fragColor = warm > 0.5 ? mix(prev, cur, a) : cur;
}
