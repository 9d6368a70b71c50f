// Panels: a surveillance wall. Every face is boxed in yellow and shown magnified in its
// own panel of a strip along the top of the picture, joined to the face by a line, with a yellow
// digit tag "IDID CC" (always the built-in digits, whatever fontLabels says).

vec4 panels(FacePixel f) {
    vec3 bg = mix(f.rgb, f.L * vec3(0.9, 0.95, 1.0), Tint * 0.6);
    vec4 R = vec4(bg * f.s.a, f.s.a);
    const vec3 yc = vec3(1.0, 0.85, 0.1);
    float lw4 = max(Line_Width, 0.5) * f.px;
    float slotW = ASPECT() / float(max(faceCount, 1));

    for (int i = 0; i < MAXF; i++) {
        if (i >= faceCount) break;
        FaceSlot s = faceSlot(i);
        if (s.fa < 0.05) continue;
        vec2 fc = (s.lo + s.hi) * 0.5;
        vec2 fh = (s.hi - s.lo) * 0.5 * (1.0 + Box_Pad);
        R = paint(yc, outline(f.P, fc, fh, lw4) * s.fa, R);

        vec2 pc = vec2((float(i) + 0.5) * slotW, 0.86);
        vec2 ph = vec2(min(slotW * 0.42, 0.11), 0.1);
        vec2 pd = f.P - pc;
        if (abs(pd.x) < ph.x && abs(pd.y) < ph.y) {
            // The widened face box stretched onto the panel.
            vec3 c = srcRGB(toUV(fc + pd / ph * fh));
            R = vec4(mix(c, vec3(1.0, 0.9, 0.6) * luma(c), 0.15), 1.0);
        }
        R = paint(yc, outline(f.P, pc, ph, lw4) * s.fa, R);

        float link = segDist(f.P, pc - vec2(0.0, ph.y), vec2(fc.x, fc.y + fh.y));
        R = paint(yc, (1.0 - smoothstep(0.0, 0.8 * lw4, link)) * s.fa * 0.8, R);

        if (Labels) {
            float lh = 11.0 * f.px * Label_Size;
            vec2 l0 = vec2(s.lo.x - fh.x * Box_Pad, s.hi.y + fh.y * Box_Pad + 2.0 * lw4);
            vec2 lq = (f.P - l0) / vec2(lh * 0.75, lh);
            if (lq.y >= 0.0 && lq.y < 1.0 && lq.x >= 0.0 && lq.x < 7.0) {
                int g = labelDigit(int(floor(lq.x)), s.id, faceInfo[i].z);
                float tx = g < 0 ? 0.0 : glyph(vec2(fract(lq.x), lq.y), g);
                R = paint(mix(yc, vec3(0.0), tx), s.fa, R);
            }
        }
    }
    return R;
}
