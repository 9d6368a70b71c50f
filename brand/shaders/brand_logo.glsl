// The brand logo in P space, drawn at an explicit mip level because it is drawn inside
// per-pixel branches where automatic derivatives are undefined.
// Use: over(brandLogoBeside(P, textOrg, h), colour) puts the "With Text" logo in front of a
// text line of height h whose bottom-left corner is textOrg.

bool brandHasLogo() { return brandLogoInfo.x > 0.5; }
bool brandWithText() { return brandHasLogo() && floor(brandLogoInfo.z + 0.5) == 1.0; }
float brandLogoAsp() { return max(brandLogoInfo.y, 0.05); }

// q is 0..1 over the logo box, y up.
vec4 brandLogoPML(vec2 q, float lod) {
    if (!brandHasLogo() || any(lessThan(q, vec2(0.0))) || any(greaterThan(q, vec2(1.0)))) return vec4(0.0);
    return textureLod(brandLogo, vec2(q.x, 1.0 - q.y), lod) * brandLogoInfo.w;
}

// Mip level that shows a logo box h tall at about one texel per pixel.
float brandLogoLod(float h) {
    return max(0.0, log2(max(brandLogoPos.w, 1.0) / max(h * resolution.y, 1.0)));
}

vec4 brandLogoPM(vec2 q) { return brandLogoPML(q, 0.0); }

vec4 brandLogoAt(vec2 P, vec2 org, float h) {
    return brandLogoPML((P - org) / vec2(h * brandLogoAsp(), h), brandLogoLod(h));
}

float brandLogoGap(float h) {
    return brandWithText() ? 1.25 * h * brandLogoPos.z * brandLogoAsp() + 0.35 * h : 0.0;
}

vec4 brandLogoBeside(vec2 P, vec2 textOrg, float h) {
    if (!brandWithText()) return vec4(0.0);
    float lh = 1.25 * h * brandLogoPos.z;
    vec2 corner = vec2(textOrg.x - brandLogoGap(h), textOrg.y + (h - lh) * 0.5) + brandLogoPos.xy * 3.0 * h;
    return brandLogoAt(P, corner, lh);
}

vec4 brandLogoAfter(vec2 P, vec2 textOrg, float h, float textW) {
    if (!brandWithText()) return vec4(0.0);
    float lh = 1.25 * h * brandLogoPos.z;
    vec2 corner = vec2(textOrg.x + textW + 0.35 * h, textOrg.y + (h - lh) * 0.5) + brandLogoPos.xy * 3.0 * h;
    return brandLogoAt(P, corner, lh);
}
