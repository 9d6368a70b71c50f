// Painting onto a premultiplied result: colour c with coverage k over R.

vec4 paint(vec3 c, float k, vec4 R) { return over(vec4(c * k, k), R); }
