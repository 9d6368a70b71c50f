// The host's input frame and the person coverage drawn from it.
// Use: srcPM(uv) for the premultiplied input, srcRGB(uv) for its straight colour, maskAt(uv)
// for how much of the pixel belongs to the person under the current Scope and Mask_Source.

vec4 srcPM(vec2 p) { return texture(inputTexture, clamp(p, 0.0, 1.0) * maxUV); }

vec3 srcRGB(vec2 p) { return fxStraight(srcPM(p)); }

float maskAt(vec2 p) {
    if (Scope < 0.5) return 1.0;
    vec4 s = srcPM(p);
    if (floor(Mask_Source + 0.5) == 1.0) {
        float covered = s.a >= 1e-4 ? 1.0 : 0.0;
        return smoothstep(Luma_Key - 0.04, Luma_Key + 0.04, luma(fxStraight(s))) * covered;
    }
    return s.a;
}
