// Reveal field at stabilisation size: where the picture itself changed between two stabilised
// frames. Isolated changed texels are ignored; r keeps a soft trail that fades, g the raw motion.

uniform sampler2D curTex;
uniform sampler2D prevTex;
uniform sampler2D histTex;
uniform vec2 texel;
uniform float thr;
uniform float decay;
uniform float warm;

float changed(vec2 q) {
    vec4 c = texture(curTex, q);
    vec4 p = texture(prevTex, q);
    return max(abs(luma(c.rgb) - luma(p.rgb)), 0.8 * abs(c.a - p.a)) >= thr ? 1.0 : 0.0;
}

void main() {
    float n = 0.0;
    for (int j = -1; j <= 1; j++) {
        for (int i = -1; i <= 1; i++) n += changed(uv + vec2(float(i), float(j)) * texel);
    }
    float raw = smoothstep(2.5, 5.0, n) * warm;

    float hb = 0.5 * texture(histTex, uv).r
             + 0.125 * (texture(histTex, uv + vec2(2.0 * texel.x, 0.0)).r + texture(histTex, uv - vec2(2.0 * texel.x, 0.0)).r
                        + texture(histTex, uv + vec2(0.0, 2.0 * texel.y)).r + texture(histTex, uv - vec2(0.0, 2.0 * texel.y)).r);
    fragColor = vec4(max(raw, hb * decay), raw, 0.0, 1.0);
}
