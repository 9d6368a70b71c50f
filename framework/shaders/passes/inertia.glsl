// Inertia pre-filter for big outputs: the spring displacement averaged over a golden-angle
// spiral of radius 0.04, once per field texel instead of once per output pixel.

uniform sampler2D physTex;
uniform float aspYX; // viewport height / width: keeps the spiral round on screen

void main() {
    vec2 sum = vec2(0.0);
    float weight = 0.0;
    for (int k = 0; k < 9; k++) {
        float r = k == 0 ? 0.0 : 0.04 * sqrt(float(k) / 8.0);
        float a = 2.39996 * float(k);
        vec2 q = clamp(uv + vec2(cos(a) * r * aspYX, sin(a) * r), 0.0, 1.0);
        float w = k == 0 ? 2.0 : 1.0;
        sum += texture(physTex, q).ba * w;
        weight += w;
    }
    fragColor = vec4(sum / weight, 0.0, 1.0);
}
