// Feature Hack: the lower face blacked out, the eyes and the mouth cut out as boxes and
// pasted back magnified and nudged, tags on each part, corner brackets, landmark dots along the
// jaw, and now and then the face repeated in shifted horizontal slices. Everything random
// changes twice a second. Parts are laid under a top layer, so what is drawn first stays on top:
// cut-outs above brackets above dots, earlier faces above later ones.

vec4 featureHack(FacePixel f) {
    float lab = Labels ? 1.0 : 0.0;
    vec4 R = vec4(f.rgb * f.s.a, f.s.a);
    vec4 T = vec4(0.0);
    float tk = floor(time * 2.0);

    for (int i = 0; i < MAXF; i++) {
        if (i >= faceCount) break;
        FaceSlot s = faceSlot(i);
        if (s.fa < 0.05) continue;
        float ed;
        vec2 ax, ay;
        faceAxes(s, ed, ax, ay);
        vec2 fc = (s.lo + s.hi) * 0.5;
        vec2 hb = (s.hi - s.lo) * 0.5; // half-size of the box

        vec2 rq = abs(f.P - fc) - hb;
        if (max(rq.x, rq.y) > ed * (2.4 + 0.3 * Zoom + 0.3 * Offset) + 4.0 * f.px) continue;

        vec3 hh = hash32(vec2(s.id, tk));

        // Slices: Slices is the chance per face and tick.
        if (Slices > 0.0 && hh.z < Slices) {
            vec2 q = f.P - fc;
            float y = dot(q, ay);
            if (abs(y) < (s.hi.y - s.lo.y) * 0.35 && abs(dot(q, ax)) < (s.hi.x - s.lo.x) * 0.7) {
                float band = floor(y / (ed * 0.18));
                float sh = (fract(band * 0.37 + hh.x) - 0.5) * ed * 0.7;
                vec4 sm = srcPM(toUV(f.P - ax * sh));
                R = vec4(sm.rgb, max(sm.a, R.a));
            }
        }

        // Black jaw: a half ellipse below jc, a band of the same width above it up to the nose.
        vec2 jc = s.mo - ay * ed * 0.1;
        vec2 jq = vec2(dot(f.P - jc, ax) / (ed * 1.55), dot(f.P - jc, ay) / (ed * 1.3));
        float jaw = (1.0 - smoothstep(0.97, 1.02, length(vec2(jq.x, min(jq.y, 0.0)))))
                  * step(jq.y, dot(s.no - jc, ay) / (ed * 1.05) + 0.05) * step(abs(jq.x), 1.0) * Jaw;
        R = mix(R, vec4(0.02, 0.02, 0.02, 1.0), jaw * s.fa);

        for (int k = 0; k < 3; k++) {
            bool eye = k < 2;
            vec2 c = k == 0 ? s.e1 : k == 1 ? s.e2 : s.mo;
            vec2 hs = (eye ? vec2(0.38, 0.24) : vec2(0.72, 0.42)) * ed * (1.0 + Zoom * 0.35);
            vec3 hk = hash32(vec2(s.id * 3.0 + float(k), tk));
            vec2 q = f.P - (c + (hk.xy - 0.5) * ed * 0.4 * Offset);
            vec2 lq = vec2(dot(q, ax), dot(q, ay));
            vec2 dd = abs(lq) - hs;
            if (max(dd.x, dd.y) < 0.0) {
                float z = 1.0 + Zoom * (eye ? 0.7 : 0.45);
                vec4 cs = srcPM(toUV(c + (ax * lq.x + ay * lq.y) / z));
                T = over(T, vec4(cs.rgb, 1.0) * s.fa);
            }

            vec3 tc = eye ? vec3(0.95, 0.35, 0.95) : vec3(0.25, 0.85, 1.0);
            float edge = 1.0 - smoothstep(0.0, 1.2 * f.px, abs(max(dd.x, dd.y)));
            T = over(T, vec4(tc, 1.0) * edge * 0.6 * s.fa * lab);

            // Tag above the box's upper-left corner: fake text of dark blocks 1.6 pixels square.
            vec2 tg = lq - vec2(-hs.x, hs.y);
            if (lab > 0.5 && tg.x > 0.0 && tg.x < ed * 0.42 && tg.y > 0.0 && tg.y < ed * 0.09) {
                float txt = step(0.45, hash21(floor(tg / (1.6 * f.px)) + float(k) * 9.0))
                          * step(ed * 0.02, tg.y) * step(tg.y, ed * 0.07) * step(ed * 0.03, tg.x);
                T = over(T, vec4(mix(tc, vec3(0.05), txt), 1.0) * s.fa);
            }
        }

        vec2 d2 = abs(f.P - fc) - hb;
        vec2 cd = min(abs(f.P - s.lo), abs(f.P - s.hi));
        float br = (1.0 - smoothstep(0.0, 1.5 * f.px, abs(max(d2.x, d2.y)))) * step(max(cd.x, cd.y), ed * 0.25);
        T = over(T, vec4(0.85, 1.0, 0.2, 1.0) * br * s.fa * lab);

        // Landmark dots on an arc under the nose along the jaw; the seventh (k = 6) is left out.
        for (int k = 0; k < 10; k++) {
            float an = 3.14159 * (0.1 + 0.8 * float(k) / 9.0);
            vec2 dp = s.no + ax * cos(an) * ed * 1.05 - ay * sin(an) * ed * 1.15;
            float dotk = 1.0 - smoothstep(0.6 * f.px, 1.5 * f.px, length(f.P - dp));
            T = over(T, vec4(1.0) * dotk * s.fa * lab * step(0.5, fract(float(k) * 0.618 + 0.3) + 0.4));
        }
    }
    return over(T, R);
}
