// Eye Clone: a grainy black-and-white frame, both eyes of every face framed in green,
// and up to 40 magnified grey copies of the eyes scattered over the picture in numbered green
// boxes. Where the copies go comes from the pre-pass table (clone_layout), one texel per clone.

// Clone k of face slot i over R: the grey copy of the eye magnified in its box, the box's green
// outline and its number.
vec4 eyeCloneCopy(FacePixel f, FaceSlot s, int k, int i, vec2 ch, float lw2, vec2 tag, vec4 R) {
    const vec3 gc = vec3(0.25, 1.0, 0.35);
    vec4 t = texelFetch(preTex, ivec2(k, i), 0);
    vec2 bh = ch * t.z;
    vec2 lp = f.P - t.xy;
    // Cheap reach test before the input is touched.
    vec2 ext = max(bh + lw2, tag);
    if (abs(lp.x) >= ext.x || abs(lp.y) >= ext.y) return R;

    if (abs(lp.x) < bh.x && abs(lp.y) < bh.y) {
        // The copy is opaque whatever the face's alpha.
        bool eye2 = (int(t.w * CLONE_PACK + 0.5) & 1) == 1;
        float g = luma(srcRGB(toUV((eye2 ? s.e2 : s.e1) + lp / t.z)));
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
    return R;
}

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

        // Only clones centred in the strips within reach of this pixel are visited: their boxes
        // reach at most 2.8 x ch plus the outline, their numbers at most the tag's corner. The
        // margin absorbs a centre rounded across a strip's edge.
        float reachX = max(ch.x * 2.8 + lw2, tag.x) + 1e-4 * ASPECT();
        int s0 = cloneStrip(f.P.x - reachX);
        int s1 = cloneStrip(f.P.x + reachX);
        for (int part = 0; part < 2; part++) {
            int mask = 0;
            for (int st = s0; st <= s1; st++) {
                mask |= int(texelFetch(preTex, ivec2(2 * st + part, i), 0).w * CLONE_PACK + 0.5) >> 1;
            }
            // Lowest clone first, so later copies lie over earlier ones.
            while (mask != 0) {
                int j = findLSB(mask);
                mask &= mask - 1;
                int k = 20 * part + j;
                if (k >= n) break;
                R = eyeCloneCopy(f, s, k, i, ch, lw2, tag, R);
            }
        }
    }
    return R;
}
