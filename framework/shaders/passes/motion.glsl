// Motion field: r a trail that spreads outwards and fades, g this frame's raw motion (a luma
// change above a sensitivity threshold), b this frame's luma for the next comparison.

uniform sampler2D inputTexture;
uniform sampler2D prevTex;
uniform vec2 maxUV;
uniform vec2 fieldTexel;
uniform float sens;
uniform float decay;
uniform float warm; // 0 on cold frames: no motion reported, the trail still decays

void main() {
    float lc = 0.0;
    for (int sy = -1; sy <= 1; sy += 2) {
        for (int sx = -1; sx <= 1; sx += 2) {
            vec2 tap = uv + vec2(float(sx), float(sy)) * fieldTexel * 0.25;
            lc += luma(texture(inputTexture, clamp(tap, 0.0, 1.0) * maxUV).rgb);
        }
    }
    lc /= 4.0;

    vec4 p = texture(prevTex, uv);
    float thr = mix(0.14, 0.012, sens);
    float raw = smoothstep(thr, 2.5 * thr + 0.02, abs(lc - p.b)) * warm;

    float nb = (texture(prevTex, uv + vec2(fieldTexel.x, 0.0)).r + texture(prevTex, uv - vec2(fieldTexel.x, 0.0)).r
              + texture(prevTex, uv + vec2(0.0, fieldTexel.y)).r + texture(prevTex, uv - vec2(0.0, fieldTexel.y)).r)
             / 4.0;
    float hist = max(raw, mix(p.r, nb, 0.5) * decay);
    fragColor = vec4(hist, raw, lc, 1.0);
}
