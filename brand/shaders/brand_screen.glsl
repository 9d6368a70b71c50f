// The screen-anchored logo (Logo_Place Top Left .. Center) laid over a finished premultiplied
// colour. Use: fragColor = brandScreen(fragColor, uv) as the very last step; the framework's
// wrapper main does this for branded effects.

vec4 brandScreen(vec4 c, vec2 uv) {
    float pl = floor(brandLogoInfo.z + 0.5);
    if (!brandHasLogo() || pl < 2.0) return c;
    float A = ASPECT();
    float h = 0.16 * brandLogoPos.z;
    float w = h * brandLogoAsp();
    // A very wide logo keeps to 92 % of the frame width.
    if (w > 0.92 * A) {
        h *= 0.92 * A / w;
        w = 0.92 * A;
    }
    float m = 0.045;
    vec2 corner;
    if (pl == 2.0) corner = vec2(m, 1.0 - m - h);
    else if (pl == 3.0) corner = vec2(A - m - w, 1.0 - m - h);
    else if (pl == 4.0) corner = vec2(m, m);
    else if (pl == 5.0) corner = vec2(A - m - w, m);
    else corner = vec2((A - w) * 0.5, (1.0 - h) * 0.5);
    corner += vec2(brandLogoPos.x * A, brandLogoPos.y);
    vec4 l = brandLogoAt(toP(uv), corner, h);
    return l + c * (1.0 - l.a);
}
