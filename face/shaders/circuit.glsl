// Circuit: a mirror-symmetric neon tape circuit painted on each face, leaving the eyes
// and the mouth free. The traces are hashed per grid cell, so every face carries the same pattern.

vec4 circuit(FacePixel f) {
    vec4 R = vec4(f.rgb * f.s.a, f.s.a);
    const vec3 nc = vec3(0.55, 1.0, 0.15);

    for (int i = 0; i < MAXF; i++) {
        if (i >= faceCount) break;
        FaceSlot s = faceSlot(i);
        if (s.fa < 0.05) continue;
        // Centred between the eyes, so the mirror line follows the face rather than the box.
        vec2 c = vec2((s.e1.x + s.e2.x) * 0.5, (s.lo.y + s.hi.y) * 0.5);
        vec2 hs = (s.hi - s.lo) * 0.5;
        vec2 fq = (f.P - c) / hs;
        float er = length(s.e2 - s.e1) * 0.28;
        if (length(fq * vec2(1.05, 0.85)) > 1.0) continue;                      // outside the face
        if (length(f.P - s.e1) < er || length(f.P - s.e2) < er) continue;       // eye holes
        if (fq.y < -0.55 && abs(fq.x) < 0.38) continue;                         // mouth hole

        vec2 g = vec2(abs(fq.x), fq.y) * vec2(3.0, 3.6) + vec2(0.0, 3.6);
        vec2 cid = floor(g);
        vec2 fr = fract(g);
        float cellPx = hs.y * 2.0 / 3.6;
        float d = 1000.0;
        if (hash21(cid + 3.1) > 0.45) d = min(d, abs(fr.y) * cellPx);                // along the lower edge
        if (hash21(cid + 17.3) > 0.5) d = min(d, abs(fr.x) * cellPx);                // along the left edge
        if (hash21(cid + 41.0) > 0.7) d = min(d, abs(fr.x - fr.y) * cellPx * 0.7);   // diagonal

        // The tape scales with the face.
        float w = max(Line_Width, 0.5) * f.px * 4.5 * (hs.y / 0.18);
        float core = 1.0 - smoothstep(0.35 * w, 0.45 * w, d);
        float tape = 1.0 - smoothstep(0.9 * w, w, d);
        float glow = exp(-d / (1.5 * w)) * 0.35;
        R = paint(nc, glow * s.fa, R);
        R = paint(vec3(0.02), tape * s.fa, R);
        R = paint(nc * 1.2, core * s.fa, R);
    }
    return R;
}
