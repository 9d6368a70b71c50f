// Resizes the visible part of the input (padded textures hold more) to the detection size as
// tarn-detect's resize does, so the detector sees what it was trained and evaluated on. Per axis,
// a target pixel averages the source texels its area covers, each weighted by the share it
// covers, when shrinking, and interpolates between the two nearest texel centres when enlarging.
// Texels are fetched directly, so the host's filtering settings on its texture change nothing.
#version 410 core
out vec4 fragColor;
uniform sampler2D inputTexture;
uniform ivec2 visibleSize;  // source texels, counted from the texture's origin
uniform ivec2 targetSize;

// Far beyond any source-to-detection ratio (an 8K frame at the smallest size is about 21).
const int kMaxTaps = 128;

// The source texels one target pixel draws from along one axis.
struct Axis {
    int first, count;
    bool shrink;
    float a, b;  // shrinking: the covered interval [a, b); enlarging: a is the sample position
    float scale;
};

Axis axis(int i, int source, int target) {
    Axis r;
    r.scale = float(source) / float(target);
    r.shrink = target < source;
    if (r.shrink) {
        r.a = float(i) * r.scale;
        r.b = float(i + 1) * r.scale;
        r.first = int(floor(r.a));
        r.count = min(int(ceil(r.b)), source) - r.first;
    } else {
        r.a = clamp((float(i) + 0.5) * r.scale - 0.5, 0.0, float(source - 1));
        r.b = r.a;
        r.first = int(r.a);
        r.count = min(r.first + 1, source - 1) > r.first ? 2 : 1;
    }
    return r;
}

float tap_weight(Axis r, int t) {
    if (r.shrink) return (min(r.b, float(t + 1)) - max(r.a, float(t))) / r.scale;
    float f = r.a - float(r.first);
    return t == r.first ? 1.0 - f : f;
}

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    Axis ax = axis(p.x, visibleSize.x, targetSize.x);
    Axis ay = axis(p.y, visibleSize.y, targetSize.y);
    vec4 sum = vec4(0.0);
    for (int j = 0; j < ay.count && j < kMaxTaps; ++j) {
        int y = ay.first + j;
        vec4 row = vec4(0.0);
        for (int k = 0; k < ax.count && k < kMaxTaps; ++k) {
            int x = ax.first + k;
            row += tap_weight(ax, x) * texelFetch(inputTexture, ivec2(x, y), 0);
        }
        sum += tap_weight(ay, y) * row;
    }
    fragColor = sum;
}
