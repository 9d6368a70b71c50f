// The person's shape and motion as vectors.
// Use: fieldGrad(uv, 2) points into the person along the wide blur; bodyVelP and inertiaP give
// the body's velocity and spring sway in P units for offsets that must not stretch.

vec2 fieldGrad(vec2 p, int ch) {
    vec2 e = 1.5 * fieldTexel;
    int c = clamp(ch, 0, 3);
    float dx = field(p + vec2(e.x, 0.0))[c] - field(p - vec2(e.x, 0.0))[c];
    float dy = field(p + vec2(0.0, e.y))[c] - field(p - vec2(0.0, e.y))[c];
    return vec2(dx / (2.0 * e.x), dy / (2.0 * e.y));
}

vec2 bodyVelP(vec2 p) {
    vec2 v = bodyVel(p) * 1.6;
    return vec2(v.x * ASPECT(), v.y);
}

vec2 inertiaP(vec2 p) {
    vec2 d = inertiaD(p);
    return vec2(d.x * ASPECT(), d.y) * Inertia;
}
