// One face slot of the per-face uniforms in P space, as every style's face loop reads it.
// Use: FaceSlot s = faceSlot(i); skip it when s.fa < 0.05 unless the style draws fainter faces.

struct FaceSlot {
    float fa;     // alpha, the face's fade 0..1
    float id;     // identity number
    vec2 lo, hi;  // padded box corners, lower left and upper right
    vec2 e1, e2;  // eyes
    vec2 no, mo;  // nose, mouth centre
};

FaceSlot faceSlot(int i) {
    FaceSlot s;
    s.fa = faceInfo[i].x;
    s.id = faceInfo[i].y;
    s.lo = toP(faceBox[i].xy);
    s.hi = toP(faceBox[i].zw);
    s.e1 = toP(faceEyes[i].xy);
    s.e2 = toP(faceEyes[i].zw);
    s.no = toP(faceNM[i].xy);
    s.mo = toP(faceNM[i].zw);
    return s;
}

// The face's own axes: ax along the eyes from eye 1 to eye 2, ay across them pointing up the face
// (from the mouth towards the eyes, whatever order the eyes come in); ed the eye distance, at
// least 1e-3 so it can divide.
void faceAxes(FaceSlot s, out float ed, out vec2 ax, out vec2 ay) {
    ed = max(length(s.e2 - s.e1), 1e-3);
    ax = (s.e2 - s.e1) / ed;
    ay = vec2(-ax.y, ax.x);
    if (dot(ay, s.e1 - s.mo) < 0.0) ay = -ay;
}
