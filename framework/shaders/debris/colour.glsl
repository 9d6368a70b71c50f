// Straight colour from premultiplied (with a default where there is almost no coverage), and an
// angle defined everywhere so that results agree across platforms.

vec3 unpm(vec4 c, vec3 d) { return c.a > 1e-3 ? c.rgb / c.a : d; }

float satan(float y, float x) { return abs(x) + abs(y) < 1e-20 ? 0.0 : atan(y, x); }
