// Measure: seven tilted crops of the eyes and the mouth scattered around each face,
// joined crop to crop by a blue measuring line, each with a pale numeric tag like 4.27 (drawn
// whether or not Labels is on). The layout moves every 4 / Clone_Rate seconds. A tag that would be
// cut by the frame's edge or cover another is moved by measureShift, which the CPU lays out.

// measureShift of tag k of face i: two tags to a vec4.
vec2 measureTagShift(int i, int k) {
    int t = i * 7 + k;
    vec4 pair = measureShift[t / 2];
    return t % 2 == 0 ? pair.xy : pair.zw;
}

// Ink of the tag at tq (in cells, y up): digit, decimal point, digit, digit of num (0..998);
// the 0.2-cell margins either side continue the last digit.
float measureTag(vec2 tq, int num) {
    int ci = int(floor(tq.x));
    vec2 lp = vec2(fract(tq.x), tq.y);
    if (ci == 1) return (abs(lp.x - 0.3) <= 0.12 && tq.y >= 0.1 && tq.y <= 0.3) ? 1.0 : 0.0;
    int digit = ci == 0 ? (num / 100) % 10 : ci == 2 ? (num / 10) % 10 : num % 10;
    return glyph(lp, digit);
}

vec4 measure(FacePixel f) {
    vec4 R = vec4(f.rgb * f.s.a, f.s.a);
    const vec3 bl = vec3(0.25, 0.4, 0.95);
    float lw6 = max(Line_Width, 0.5) * f.px * 0.7;
    float th = 9.0 * f.px * Label_Size;
    float moves = floor(time * Clone_Rate * 0.25) * 0.1;

    for (int i = 0; i < MAXF; i++) {
        if (i >= faceCount) break;
        FaceSlot s = faceSlot(i);
        if (s.fa < 0.05) continue;
        vec2 fc = (s.lo + s.hi) * 0.5;
        vec2 fh = (s.hi - s.lo) * 0.5;
        float ed = length(s.e2 - s.e1);
        // Below the middle of the eyes, not the tracked mouth.
        vec2 mp = vec2((s.e1.x + s.e2.x) * 0.5, s.lo.y + fh.y * 0.45);

        // Every crop centre lies within fh x (1.7, 1.5) of the face centre.
        vec2 rq = abs(f.P - fc) - fh * vec2(1.7, 1.5);
        float reach = ed + 2.0 * lw6 + 2.0 * f.px;
        vec4 tags = measureReach[i];
        bool nearTags = all(greaterThanEqual(f.P, tags.xy)) && all(lessThanEqual(f.P, tags.zw));
        if ((rq.x > reach + th * 3.4 || rq.y > reach + th * 1.4) && !nearTags) continue;

        vec2 prev = fc;
        for (int k = 0; k < 7; k++) {
            vec3 h = hash32(vec2(float(k), float(i) + moves));
            vec2 feature = k % 3 == 0 ? s.e1 : k % 3 == 1 ? s.e2 : mp;
            vec2 qc = fc + (h.xy - 0.5) * fh * vec2(3.4, 3.0);
            vec2 qh = ed * vec2(0.45 + 0.35 * h.z, 0.3 + 0.2 * h.x);
            mat2 M = rot2((h.z - 0.5) * 1.2);
            vec2 lp = M * (f.P - qc);
            if (abs(lp.x) < qh.x && abs(lp.y) < qh.y) {
                R = vec4(srcRGB(toUV(feature + lp * (0.9 + 0.3 * h.y))), 1.0);
            }

            vec2 dq = abs(lp) - qh;
            float ol = (1.0 - smoothstep(0.0, lw6, abs(max(dq.x, dq.y)))) * s.fa;
            ol = max(ol, (1.0 - smoothstep(0.0, lw6, segDist(f.P, prev, qc))) * s.fa * 0.8);
            R = paint(bl, ol, R);

            // On the crop's upper-right corner: lp = M * (P - qc) puts it at qc + transpose(M) * qh.
            vec2 tq = (f.P - (qc + transpose(M) * qh + measureTagShift(i, k))) / vec2(th * 0.75, th);
            if (tq.x >= -0.2 && tq.x < 4.2 && tq.y >= -0.2 && tq.y < 1.2) {
                float ink = measureTag(tq, int(h.x * 999.0));
                R = paint(mix(vec3(0.96, 1.0, 0.92), vec3(0.05, 0.1, 0.3), ink), s.fa, R);
            }
            prev = qc;
        }
    }
    return R;
}
