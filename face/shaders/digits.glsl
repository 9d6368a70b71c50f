// The built-in digit font for labels drawn without a font: hexadecimal digits as 5 x 5 bitmaps,
// bit 24 the top-left pixel, rows top to bottom. A label cell is 6 x 7 units with the digit in
// columns 0-4 and rows 1-5, so neighbouring cells and rows keep a gap.
// Use: glyph(lp, g) with lp the position in the cell (0..1, y up); labelDigit for "IDID CC".

const int HEXG[16] = int[16](
    15324974, 4591758, 31504927, 31496254, 19496002, 33060926, 15235630, 32540804,
    15252014, 15252526, 15269425, 32045630, 16269839, 32032318, 33061407, 33061392);

float glyph(vec2 lp, int g) {
    if (lp.x < 0.0 || lp.x >= 1.0 || lp.y < 0.0 || lp.y >= 1.0) return 0.0;
    ivec2 c = ivec2(floor(lp * vec2(6.0, 7.0)));
    if (c.x > 4 || c.y < 1 || c.y > 5) return 0.0;
    int gy = 5 - c.y;
    return float((HEXG[clamp(g, 0, 15)] >> (24 - (gy * 5 + c.x))) & 1);
}

// Digit of cell ci of the "IDID CC" label: the four hexadecimal digits of the scrambled
// identity in cells 0-3 (the identity text the font labels show too), the confidence in percent
// (at most 99) in cells 5-6; -1 for an empty cell.
int labelDigit(int ci, float id, float confidence) {
    if (ci >= 0 && ci <= 3) return ((int(id) * 40503 + 7919) >> (4 * (3 - ci))) & 15;
    int percent = int(clamp(confidence, 0.0, 0.99) * 100.0);
    if (ci == 5) return percent / 10;
    if (ci == 6) return percent - (percent / 10) * 10;
    return -1;
}
