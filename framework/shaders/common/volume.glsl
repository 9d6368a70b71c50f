// Lights a colour as a rounded 3D body shaped by the person field.
// Use: vol3D(straight, uv, amt) or vol3DPM(premultiplied, uv, amt), amt 0..1. Lighting is
// normalised so a flat field (no person, or Full Frame) keeps the colour's look.

// Slopes of the person field around uv, shared with the relief of make3DPM.
struct FxFieldSlopes {
    vec4 F;  // the field at uv
    vec2 gB; // body: the blurs
    vec2 gL; // relief: the luma, inside the person only
    vec2 gM; // silhouette: the mask
};

FxFieldSlopes fxFieldSlopes(vec2 uv) {
    vec2 e = 2.0 * fieldTexel;
    vec4 Fx1 = field(uv + vec2(e.x, 0.0));
    vec4 Fx0 = field(uv - vec2(e.x, 0.0));
    vec4 Fy1 = field(uv + vec2(0.0, e.y));
    vec4 Fy0 = field(uv - vec2(0.0, e.y));
    FxFieldSlopes s;
    s.F = field(uv);
    s.gB = vec2(0.65 * Fx1.b + 0.35 * Fx1.g - 0.65 * Fx0.b - 0.35 * Fx0.g,
                0.65 * Fy1.b + 0.35 * Fy1.g - 0.65 * Fy0.b - 0.35 * Fy0.g);
    s.gL = s.F.r >= 0.2 ? vec2(Fx1.a - Fx0.a, Fy1.a - Fy0.a) : vec2(0.0);
    s.gM = vec2(Fx1.r - Fx0.r, Fy1.r - Fy0.r);
    return s;
}

vec3 vol3D(vec3 col, vec2 uv, float amt) {
    if (amt <= 0.001) return col;
    FxFieldSlopes s = fxFieldSlopes(uv);
    vec3 N = normalize(vec3(-(7.0 * s.gB + 1.2 * s.gM + 1.8 * s.gL), 1.0));
    vec3 Ld = normalize(vec3(-0.45, 0.55, 0.7));
    vec3 H = normalize(Ld + vec3(0.0, 0.0, 1.0));
    float flatD = 0.3 + Ld.z;
    float flatS = pow(H.z, 40.0);
    float dif = (0.3 + clamp(dot(N, Ld), 0.0, 1.0)) / flatD;
    float rim = pow(1.0 - clamp(N.z, 0.0, 1.0), 1.6);
    float spc = max(pow(clamp(dot(N, H), 0.0, 1.0), 40.0) - flatS, 0.0);
    float ao = s.F.b > 0.98 ? 1.0 : 0.55 + 0.45 * smoothstep(0.0, 0.6, s.F.b);
    vec3 lit = col * dif * ao + (0.6 * col + 0.4) * rim * 0.7 + spc * 0.55;
    return mix(col, lit, amt * smoothstep(0.02, 0.25, s.F.r + 0.5 * s.F.g));
}

vec4 vol3DPM(vec4 pm, vec2 uv, float amt) {
    return vec4(vol3D(fxStraight(pm), uv, amt) * pm.a, pm.a);
}
