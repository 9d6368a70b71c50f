// Flower Veil: a dense band of small white blossoms wrapped around the head across the
// eyes, in three layers of cells (far, soft and large to near, crisp and small). Cells are
// thinned by Density before any shading; earlier layers and cells stay on top of later ones.

// Half-height of the band at x along it: thinner towards its ends.
float veilProfile(float x, float halfW, float halfH) {
    return halfH * (1.0 - 0.35 * smoothstep(0.4, 1.0, abs(x) / halfW));
}

// One layer of blossoms at q (band space), cells sc apart; each blossom is laid under what A
// already holds. l is the layer (0 far .. 2 near), fid the face identity, cs the base cell size.
vec4 veilBlossoms(vec2 q, float sc, float l, float fid, float cs, float halfW, float halfH, vec4 A) {
    vec2 id0 = floor(q / sc);
    float depth = l / 2.0;
    float soft = 0.1 + 0.25 * (1.0 - depth); // farther layers softer
    for (int oy = -1; oy <= 1; oy++) {
        for (int ox = -1; ox <= 1; ox++) {
            vec2 id = id0 + vec2(float(ox), float(oy));
            vec3 h = hash32(id + l * 19.0 + fid);
            vec2 c = (id + 0.2 + 0.6 * h.xy) * sc;
            float inBand = 1.0 - smoothstep(0.55, 1.35,
                length(vec2(c.x / halfW, c.y / max(veilProfile(c.x, halfW, halfH), 1e-4))));
            // The clumps only lower the chance below Density * inBand, so that bound rejects a
            // cell before the noise is read. Nothing is kept where the chance is 0: the hash may
            // come out a hair below 0.
            float most = Density * inBand;
            if (most <= 0.0 || h.z > most) continue;
            // A blossom covers no more than its radius: farther pixels skip the petal shading.
            float rad = sc * (0.4 + 0.4 * h.x) * (0.75 + 0.5 * inBand);
            vec2 dq = q - c;
            if (dot(dq, dq) > rad * rad * 1.0001) continue;
            float clump = smoothstep(0.3, 0.7, vnoise(c / (cs * 3.0) + fid)); // puffy clumps with gaps
            if (h.z > most * (0.35 + 0.65 * clump)) continue;

            float an = h.y * 6.28 + time * 0.2 * (h.x - 0.5);
            vec2 fq = rot2(-an) * (dq / rad);
            float r = length(fq);
            // About 18 % open five-petal flowers, the rest buds.
            float open = step(0.82, fract(h.x * 13.0));
            float pet = 0.5 + 0.5 * cos(5.0 * atan(fq.y, fq.x));
            float edge = mix(0.95, 0.72 + 0.28 * pow(pet, 0.6), open);
            float fl = 1.0 - smoothstep(edge - soft, edge, r);
            if (fl <= 0.0) continue;

            // Shaded as a sphere lit from above; open flowers get a cream centre.
            vec3 n = vec3(fq, sqrt(max(1.0 - r * r, 0.0)));
            float lit = 0.8 + 0.22 * n.z + 0.18 * n.y;
            float specular = pow(max(dot(n, normalize(vec3(-0.3, 0.6, 0.75))), 0.0), 22.0);
            vec3 pc = vec3(clamp(lit * 1.12, 0.0, 1.0) * (0.86 + 0.14 * depth) + specular * 0.4 * depth);
            pc = mix(pc, vec3(0.95, 0.9, 0.75), open * (1.0 - smoothstep(0.08, 0.2, r)));
            A = over(A, vec4(clamp(pc, 0.0, 1.0), 1.0) * fl);
            A.rgb *= 1.0 - 0.14 * (1.0 - smoothstep(0.8, 1.4, r)) * (1.0 - fl); // soft grey rim
        }
    }
    return A;
}

vec4 flowerVeil(FacePixel f) {
    vec4 R = vec4(f.rgb * f.s.a, f.s.a);

    for (int i = 0; i < MAXF; i++) {
        if (i >= faceCount) break;
        FaceSlot s = faceSlot(i);
        if (s.fa < 0.05) continue;
        float ed;
        vec2 ax, ay;
        faceAxes(s, ed, ax, ay);
        vec2 ec = (s.e1 + s.e2) * 0.5 + ay * ed * 0.08;
        vec2 lp = vec2(dot(f.P - ec, ax), dot(f.P - ec, ay));
        float halfW = ed * Veil_Width;
        float halfH = ed * Veil_Height;
        float cs = ed * 0.09 * Bloom_Size;
        // Blossom centres stay within 1.35 of the band's half-size (the inBand fade) and a blossom
        // reaches at most one cell (1.3 cs) from its centre; the sway adds 0.01 ed sideways.
        float reach = cs * 1.3;
        if (abs(lp.x) > halfW * 1.35 + reach + ed * 0.01) continue;
        lp.y += lp.x * lp.x / max(halfW, 1e-4) * 0.6 + lp.x * 0.12; // curved around the head
        float inner = max(abs(lp.x) - reach - ed * 0.01, 0.0);
        if (abs(lp.y) > veilProfile(inner, halfW, halfH) * 1.35 + reach) continue;
        vec4 A = vec4(0.0);
        for (int l = 0; l < 3; l++) {
            float fl = float(l);
            vec2 q = lp + vec2(sin(time * 0.8 + fl) * ed * 0.01, 0.0); // a slow sideways sway
            A = veilBlossoms(q, cs * (l == 0 ? 1.3 : l == 1 ? 1.0 : 0.7), fl, s.id, cs, halfW, halfH, A);
        }
        R = over(A * s.fa, R);
    }
    return R;
}
