// Premultiplied colour arithmetic and palette helpers.
// Use: build with outPM(straight, coverage), stack with over(top, under), and end every effect
// with safePM so the output is finite and keeps rgb <= a.

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Four-stop gradient over t in 0..1.
vec3 grad4(float t, vec3 a, vec3 b, vec3 c, vec3 d) {
    float s = clamp(t, 0.0, 1.0) * 3.0;
    if (s < 1.0) return mix(a, b, s);
    if (s < 2.0) return mix(b, c, s - 1.0);
    return mix(c, d, s - 2.0);
}

// Colour from 0xRRGGBB.
vec3 hex(int h) {
    return vec3(float((h >> 16) & 255), float((h >> 8) & 255), float(h & 255)) / 255.0;
}

// Straight colour of a premultiplied one; black where there is (next to) no coverage.
vec3 fxStraight(vec4 pm) { return pm.a > 1e-4 ? pm.rgb / pm.a : vec3(0.0); }

vec4 outPM(vec3 c, float a) {
    float k = clamp(a, 0.0, 1.0);
    return vec4(clamp(c, 0.0, 1.0) * k, k);
}

// True for NaN and infinity: the exponent bits are all set. Read from the bits because a
// compiler may assume x != x is false.
bool fxNonFinite(float x) { return (floatBitsToUint(x) & 0x7f800000u) == 0x7f800000u; }

vec4 safePM(vec4 c) {
    if (fxNonFinite(c.r) || fxNonFinite(c.g) || fxNonFinite(c.b) || fxNonFinite(c.a)) return vec4(0.0);
    c = clamp(c, 0.0, 1.0);
    return vec4(min(c.rgb, vec3(c.a)), c.a);
}

vec4 over(vec4 top, vec4 under) { return top + under * (1.0 - top.a); }

// Lays a premultiplied overlay onto a straight colour with coverage; soft overlay edges stay
// right over transparent areas because the colour is renormalised by the new coverage.
void hudOver(inout vec3 col, inout float alpha, vec4 hud) {
    float na = hud.a + alpha * (1.0 - hud.a);
    if (na > 1e-4) col = (hud.rgb + col * alpha * (1.0 - hud.a)) / na;
    alpha = na;
}
