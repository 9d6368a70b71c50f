// h21: one pseudo-random number in [0, 1) from a pair, free of sine so every GPU agrees.

float h21(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
