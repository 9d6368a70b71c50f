// Mesh: a grainy black-and-white frame with a triangulated white wireframe bulging over
// each face, fading out at the rim between 0.9 and 1.05 of the face radius.

vec4 mesh(FacePixel f) {
    float bw = clamp((f.L - 0.5) * 1.2 + 0.5 + f.grain, 0.0, 1.0);
    vec4 R = vec4(mix(f.rgb, vec3(bw), Tint) * f.s.a, f.s.a);

    for (int i = 0; i < MAXF; i++) {
        if (i >= faceCount) break;
        FaceSlot s = faceSlot(i);
        if (s.fa < 0.05) continue;
        vec2 fc = (s.lo + s.hi) * 0.5;
        vec2 fh = (s.hi - s.lo) * 0.5 * vec2(1.0, 1.15);
        vec2 fq = (f.P - fc) / fh;
        float r = length(fq);
        if (r > 1.05) continue;

        // The bulge magnifies the grid towards the face's middle.
        vec2 g = fq / max(0.35, 1.0 - 0.35 * r * r) * 5.0;
        vec2 gf = fract(g);
        float dA = min(min(gf.x, 1.0 - gf.x), min(gf.y, 1.0 - gf.y)); // square cells
        float dD = abs(gf.x - gf.y) * 0.7071;                          // one diagonal per cell
        float d = min(dA, dD) * fh.y / 5.0;

        float rim = 1.0 - smoothstep(0.9, 1.05, r);
        float ln = (1.0 - smoothstep(0.0, 1.1 * f.px, d)) * rim * s.fa;
        vec2 vv = abs(fract(g + 0.5) - 0.5);
        float dots = (1.0 - smoothstep(0.05, 0.09, length(vv))) * rim * s.fa;
        R = paint(vec3(0.95), max(ln, dots), R);
    }
    return R;
}
