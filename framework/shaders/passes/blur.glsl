// Separable Gaussian blur of the mask, both kernels at once. passIndex 0 runs along x and
// blurs r into g (small) and b (large); passIndex 1 runs along y over those g and b.
// r (the sharp mask) and a (luma) pass through.

uniform sampler2D src;
uniform vec2 dir; // one texel along the blur's axis
uniform int passIndex;

void main() {
    vec4 centre = texture(src, uv);

    // Small kernel: sigma 2 texels.
    float small = 0.0;
    float smallWeight = 0.0;
    for (int i = -4; i <= 4; i++) {
        vec4 v = texture(src, uv + dir * float(i));
        float w = exp(-float(i * i) / 8.0);
        small += (passIndex == 0 ? v.r : v.g) * w;
        smallWeight += w;
    }

    // Large kernel: sigma 4 steps of 3 texels, about 12 texels.
    float large = 0.0;
    float largeWeight = 0.0;
    for (int i = -7; i <= 7; i++) {
        vec4 v = texture(src, uv + dir * float(3 * i));
        float w = exp(-float(i * i) / 32.0);
        large += (passIndex == 0 ? v.r : v.b) * w;
        largeWeight += w;
    }

    fragColor = vec4(centre.r, small / smallWeight, large / largeWeight, centre.a);
}
