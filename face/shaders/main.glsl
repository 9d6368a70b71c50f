// Face effect entry: the per-pixel set-up, then the style Style picks (faceStyle, made from the
// style table).

void main() {
    fragColor = safePM(faceStyle(facePixel()));
}
