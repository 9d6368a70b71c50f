// Per-pixel set-up shared by every face style: where the pixel is, the input under it and a
// film grain that changes with every frame time.

struct FacePixel {
    vec2 uv;     // 0..1 over the picture
    vec2 P;      // P space
    float px;    // one output pixel in P units
    int pal;     // Palette index
    vec4 s;      // the input, premultiplied
    vec3 rgb;    // the input, straight (black where transparent)
    float L;     // its luma
    float grain; // +-0.04 x Grain
    int style;   // Style index
};

FacePixel facePixel() {
    FacePixel f;
    f.uv = i_uv / maxUV;
    f.P = toP(f.uv);
    f.px = PX();
    f.pal = int(Palette + 0.5);
    f.s = srcPM(f.uv);
    f.rgb = fxStraight(f.s);
    f.L = luma(f.rgb);
    f.grain = (hash21(gl_FragCoord.xy + fract(time * 7.3) * 100.0) - 0.5) * 0.08 * Grain;
    f.style = int(Style + 0.5);
    return f;
}
