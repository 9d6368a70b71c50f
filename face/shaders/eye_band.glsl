// Eye Band: a neon band of nine coloured stripes across the eyes that narrows and fades
// as it streaks out sideways over Band_Length.

// Stripe colours; from the lower edge up the nine stripes take 0 0 1 2 3 3 4 5 5.
const vec3 EBC[6] = vec3[6](
    vec3(1.000, 0.257, 0.317), vec3(0.419, 0.383, 0.962), vec3(0.999, 0.449, 0.933),
    vec3(0.397, 0.775, 1.000), vec3(0.135, 1.000, 1.000), vec3(1.000, 0.121, 1.000));

vec4 eyeBand(FacePixel f) {
    vec4 R = vec4(f.rgb * (1.0 - Tint * 0.6) * f.s.a, f.s.a);

    for (int i = 0; i < MAXF; i++) {
        if (i >= faceCount) break;
        FaceSlot s = faceSlot(i);
        if (s.fa < 0.05) continue;
        vec2 ec = (s.e1 + s.e2) * 0.5;
        vec2 ax = normalize(s.e2 - s.e1 + vec2(1e-5, 0.0));
        vec2 ay = vec2(-ax.y, ax.x);
        float ed = length(s.e2 - s.e1);
        vec2 lp = vec2(dot(f.P - ec, ax), dot(f.P - ec, ay));

        float halfH = 0.6 * ed;
        float halfW = 1.1 * ed;
        float ext = Band_Length * 1.2;
        float along = max(abs(lp.x) - halfW, 0.0); // beyond the band's core, either side
        float inside = step(abs(lp.y), halfH * (1.0 - 0.35 * smoothstep(0.0, ext + 1e-3, along)))
                     * (1.0 - smoothstep(ext * 0.6, ext + 1e-3, along));
        if (inside <= 0.0) continue;

        float sy = (lp.y / halfH) * 0.5 + 0.5; // 0 at the lower edge, 1 at the upper
        float stripe = floor(sy * 9.0) * 7.0 / 9.0;
        float fs = fract(sy * 9.0);
        vec3 sc = EBC[int(clamp(stripe, 0.0, 5.0))];
        float core = 1.0 - smoothstep(0.0, 0.45, abs(fs - 0.5));
        float flick = 0.85 + 0.15 * sin(time * 20.0 + stripe * 3.0 + along * 60.0);
        vec3 c5 = sc * (0.6 + 0.8 * core) * flick + vec3(pow(core, 6.0) * 0.5);
        R = paint(c5, inside * s.fa * (0.75 + 0.25 * core), R);
    }
    return R;
}
