// Eye Clone layout, hashed once per frame by the pre-pass into a 40 x 24 float table read with
// texelFetch: texel (k, i) is clone k of face slot i, holding the clone's centre in P (xy) and its
// magnification 1.2..2.8 (z). Centres stay in the middle 84 % of the picture; the layout jumps
// Clone_Rate times a second (0 freezes it).
// w packs, as the integer w * 2^21, the eye the clone copies (bit 0 set: eye 2) and above it a
// mask for culling: the picture is cut into CLONE_STRIPS upright strips, and texel (k, i) with
// k = 2 * strip + part lists which of clones 20 * part .. 20 * part + 19 of face i have their
// centre in that strip (bit j for clone 20 * part + j).

#define CLONE_STRIPS 20
const float CLONE_PACK = 2097152.0;

vec3 cloneHash(float k, float i) { return hash32(vec2(k + i * 50.0, floor(time * Clone_Rate) * 0.37)); }

vec2 cloneCentre(vec3 h) { return vec2((0.08 + 0.84 * h.x) * ASPECT(), 0.08 + 0.84 * h.y); }

int cloneStrip(float x) { return clamp(int(floor(x / ASPECT() * float(CLONE_STRIPS))), 0, CLONE_STRIPS - 1); }

vec4 fxPre(vec2 uv) {
    float k = floor(uv.x * 40.0);
    float i = floor(uv.y * 24.0);
    vec3 h = cloneHash(k, i);
    int strip = int(k) / 2;
    int part = int(k) - 2 * strip;
    int mask = 0;
    for (int j = 0; j < 20; j++) {
        if (cloneStrip(cloneCentre(cloneHash(float(20 * part + j), i)).x) == strip) mask |= 1 << j;
    }
    int eye = h.z < 0.5 ? 0 : 1;
    return vec4(cloneCentre(h), 1.2 + 1.6 * h.z, float(mask * 2 + eye) / CLONE_PACK);
}
