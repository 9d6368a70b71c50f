// Painting onto a premultiplied result, and the shapes the styles paint with.
// Use: R = paint(c, k, R) paints colour c with coverage k over R; to lay X under a top layer T
// (what T holds stays in front) write T = over(T, X).

vec4 paint(vec3 c, float k, vec4 R) { return over(vec4(c * k, k), R); }

// Coverage of a soft line about w wide on both sides of the edge of the axis-aligned rectangle
// with centre c and half-size h.
float outline(vec2 P, vec2 c, vec2 h, float w) {
    vec2 d = abs(P - c) - h;
    return 1.0 - smoothstep(0.0, w, abs(max(d.x, d.y)));
}

// Distance from P to the segment a-b; a segment of no length is its point.
float segDist(vec2 P, vec2 a, vec2 b) {
    vec2 pa = P - a;
    vec2 ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / max(dot(ba, ba), 1e-8), 0.0, 1.0));
}
