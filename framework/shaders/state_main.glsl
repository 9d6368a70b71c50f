// The state program's entry: stores the effect's fxState (its memory for the next frame),
// bounded to the non-negative range the memory is read back in.

void main() {
    fragColor = clamp(fxState(i_uv / maxUV), vec4(0.0), vec4(65000.0));
}
