// Brand text lines in P space. h is the line height in P units, org the anchor on the line's
// bottom edge. Use: brandL(0, toP(uv), vec2(0.05), 0.04) for line 0 at the bottom left;
// brandLB / brandRB thicken the strokes by b (0..1).

float brandW(int k) { return (k >= 0 && k < brandLines) ? brandRow[k].w : 0.0; }

// Coverage of line k at q, in line heights from its bottom-left corner.
float brandInk(int k, vec2 q) {
    if (k < 0 || k >= brandLines) return 0.0;
    if (q.x < 0.0 || q.y < 0.0 || q.y > 1.0 || q.x > brandW(k)) return 0.0;
    vec4 row = brandRow[k];
    vec2 t = vec2(q.x / max(row.w, 1e-4) * row.x, mix(row.z, row.y, q.y));
    return textureLod(brandTex, t, 0.0).r;
}

float brandText(int k, vec2 P, vec2 org, float h) { return brandInk(k, (P - org) / h); }

float brandL(int k, vec2 P, vec2 org, float h) { return brandText(k, P, org, h); }
float brandR(int k, vec2 P, vec2 org, float h) { return brandText(k, P, org - vec2(brandW(k) * h, 0.0), h); }
float brandC(int k, vec2 P, vec2 org, float h) {
    return brandText(k, P, org - vec2(brandW(k) * h * 0.5, 0.0), h);
}

// Bold grows away from the anchored edge: left-aligned text to the right, right-aligned to the left.
float brandLB(int k, vec2 P, vec2 org, float h, float b) {
    float ink = brandL(k, P, org, h);
    if (b <= 0.0) return ink;
    return max(ink, brandL(k, P - vec2(0.075 * b * h, 0.0), org, h));
}
float brandRB(int k, vec2 P, vec2 org, float h, float b) {
    float ink = brandR(k, P, org, h);
    if (b <= 0.0) return ink;
    return max(ink, brandR(k, P + vec2(0.075 * b * h, 0.0), org, h));
}
