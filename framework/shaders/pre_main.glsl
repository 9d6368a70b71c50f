// The pre-pass program's entry: stores the effect's fxPre for this texel, bounded so a stray
// value cannot overflow the float target.

void main() {
    fragColor = clamp(fxPre(i_uv / maxUV), vec4(-65000.0), vec4(65000.0));
}
