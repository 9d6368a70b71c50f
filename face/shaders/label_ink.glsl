// Ink of face slot i's label in the label atlas at tt, the position in the label (0..1 in both
// axes, y up); 0 outside it. Only meaningful when fontLabels > 0.5.

float labelInk(int i, vec2 tt) {
    if (tt.x < 0.0 || tt.x > 1.0 || tt.y < 0.0 || tt.y > 1.0) return 0.0;
    vec4 r = labelUV[i];
    return textureLod(labelTex, vec2(mix(r.x, r.z, tt.x), mix(r.w, r.y, tt.y)), 0.0).r;
}

// Width over height of face slot i's label; the atlas is 1024 x 1152 texels, 24 rows of 48.
float labelAspect(int i) {
    vec4 r = labelUV[i];
    return (r.z - r.x) * 1024.0 / max((r.w - r.y) * 1152.0, 1.0);
}
