// Coordinates: P space is uv with x stretched by the aspect, so one unit is the frame height
// and circles stay round. toP / toUV convert; PX() is one output pixel in P units.
// A zero height counts as 1 so a degenerate pass never divides by zero.

float ASPECT() { return resolution.x / max(resolution.y, 1.0); }
float PX() { return 1.0 / max(resolution.y, 1.0); }
vec2 toP(vec2 uv) { return vec2(uv.x * ASPECT(), uv.y); }
vec2 toUV(vec2 P) { return vec2(P.x / ASPECT(), P.y); }

// Counter-clockwise rotation by a radians: rot2(a) * v.
mat2 rot2(float a) {
    float c = cos(a);
    float s = sin(a);
    return mat2(c, s, -s, c);
}
