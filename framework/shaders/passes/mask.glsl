// Mask pass: person coverage and luma of the input at field size. Four taps a quarter texel
// apart stand in for the pixels under one field texel.
// maskMode: 0 the input's alpha, 1 a luma key at lumaKey, 2 the whole frame.

uniform sampler2D inputTexture;
uniform vec2 maxUV;
uniform vec2 fieldTexel;
uniform float maskMode;
uniform float lumaKey;

void main() {
    int mode = int(maskMode + 0.5);
    float maskSum = 0.0;
    float lumaSum = 0.0;
    for (int sy = -1; sy <= 1; sy += 2) {
        for (int sx = -1; sx <= 1; sx += 2) {
            vec2 tap = uv + vec2(float(sx), float(sy)) * fieldTexel * 0.25;
            vec4 c = texture(inputTexture, clamp(tap, 0.0, 1.0) * maxUV);
            vec3 straight = c.a > 1e-4 ? c.rgb / c.a : vec3(0.0);
            float y = luma(straight);
            float m = 1.0;
            if (mode == 0) {
                m = c.a;
            } else if (mode == 1) {
                // A transparent pixel is outside whatever its colour.
                m = smoothstep(lumaKey - 0.04, lumaKey + 0.04, y) * (c.a >= 1e-4 ? 1.0 : 0.0);
            }
            maskSum += m;
            lumaSum += y * c.a;
        }
    }
    fragColor = vec4(maskSum / 4.0, 0.0, 0.0, lumaSum / 4.0);
}
