// Face effect entry: the per-pixel set-up, then the style Style picks; every value without a
// branch of its own draws Surveillance. Overlays follow tracked faces rather than the body, so
// this effect leaves out the framework's generic inertia sway (naming it here tells the assembly).

void main() {
    FacePixel f = facePixel();
    fragColor = safePM(surveillance(f, f.style == 1));
}
