#define MAXF 24
// Face effect: the per-face uniforms the tracker fills every frame. Each array has MAXF slots;
// slots from faceCount on are unused. Boxes, eyes, nose and mouth are in uv.

uniform sampler2D labelTex;  // one rendered label per face, ink in the red channel
uniform vec4 labelUV[MAXF];  // label rectangle in labelTex: left u, top v, right u, bottom v
uniform float fontLabels;    // above 0.5 when labelTex holds the labels; else digit labels
uniform vec4 faceBox[MAXF];  // x0, y0 (lower left), x1, y1 (upper right), widened by Box_Pad
uniform vec4 faceInfo[MAXF]; // alpha (fade 0..1), identity number, confidence 0..1, age in seconds
uniform vec4 faceEyes[MAXF]; // eye 1 (xy), eye 2 (zw)
uniform vec4 faceNM[MAXF];   // nose (xy), mouth centre (zw)
uniform int faceCount;
uniform vec2 cardOff[MAXF];  // Face Card: P offset that keeps the cards from overlapping
uniform vec2 labelShift[MAXF]; // P offset that keeps a label bar inside the frame and off the others
uniform vec4 measureShift[MAXF * 7 / 2]; // Measure: the same for its tags, two to an element
uniform vec4 measureReach[MAXF];         // Measure: x0, y0, x1, y1 the face's moved tags cover
