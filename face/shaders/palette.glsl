// Face palettes, chosen by Palette: four 0xRRGGBB colours each, in the roles tint dark (0),
// tint light (1), accent (2) and label text (3).
// Use: sp(pal, 2) is the accent of palette pal; both indices are clamped.

const int SP[16] = int[16](
    0x080606, 0xd8cccc, 0xff1a1a, 0x140000,  // Surveillance Red
    0x001405, 0x6aff8a, 0x19ff4a, 0x001405,  // Terminal Green
    0x00101a, 0x7fe8ff, 0x00d0ff, 0x00101a,  // Cyan HUD
    0x0a0a0a, 0xf0f0f0, 0xffffff, 0x0a0a0a); // Mono

vec3 sp(int p, int i) { return hex(SP[clamp(p, 0, 3) * 4 + clamp(i, 0, 3)]); }
