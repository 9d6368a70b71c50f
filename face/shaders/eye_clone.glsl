// Eye Clone (style 2): a grainy black-and-white frame, both eyes of every face framed in green,
// and up to 40 magnified grey copies of the eyes scattered over the picture in numbered green
// boxes. Where the copies go comes from the pre-pass table (clone_layout), one texel per clone.

vec4 eyeClone(FacePixel f) {
    float bw = clamp((f.L - 0.5) * 1.2 + 0.5 + f.grain * 1.5, 0.0, 1.0);
    vec4 R = vec4(vec3(bw) * f.s.a, f.s.a);
    const vec3 gc = vec3(0.25, 1.0, 0.35);
    float lw2 = max(Line_Width, 0.5) * f.px;
    vec2 tag = vec2(16.0, 11.0) * f.px * Label_Size; // the number's corner of a box
    int n = int(Clones + 0.5);

    for (int i = 0; i < MAXF; i++) {
        if (i >= faceCount) break;
        FaceSlot s = faceSlot(i);
        if (s.fa < 0.05) continue;
        float ed = max(length(s.e2 - s.e1), 0.01);
        vec2 ch = vec2(0.42, 0.26) * ed;
        R = paint(gc, outline(f.P, s.e1, ch, lw2) * s.fa, R);
        R = paint(gc, outline(f.P, s.e2, ch, lw2) * s.fa, R);

        for (int k = 0; k < 40; k++) {
            if (k >= n) break;
            vec4 t = texelFetch(preTex, ivec2(k, i), 0);
            vec2 bh = ch * t.z;
            vec2 lp = f.P - t.xy;
            // Cheap reach test before the input is touched.
            vec2 ext = max(bh + lw2, tag);
            if (abs(lp.x) >= ext.x || abs(lp.y) >= ext.y) continue;

            if (abs(lp.x) < bh.x && abs(lp.y) < bh.y) {
                // The copy is opaque whatever the face's alpha.
                float g = luma(srcRGB(toUV((t.w < 0.5 ? s.e1 : s.e2) + lp / t.z)));
                R = vec4(mix(vec3(g), g * vec3(0.9, 1.0, 0.9), 0.2), 1.0);
            }
            R = paint(gc, outline(f.P, t.xy, bh, lw2) * s.fa, R);

            if (Labels) {
                vec2 lq = (lp - bh + tag) / (vec2(7.0, 10.0) * f.px * Label_Size);
                int ci = int(floor(lq.x));
                if (ci == 0 || ci == 1) {
                    int digit = ci == 0 ? (k + 1) / 10 : (k + 1) % 10;
                    R = paint(gc, glyph(vec2(fract(lq.x), lq.y), digit) * s.fa, R);
                }
            }
        }
    }
    return R;
}
