// Face effect entry: the per-pixel set-up, then the style Style picks; every value without a
// branch of its own (0, 1 and anything outside 0..10) draws Surveillance, or Crowd Color for 1.

void main() {
    FacePixel f = facePixel();
    vec4 R;
    if (f.style == 10) R = faceCard(f);
    else if (f.style == 6) R = measure(f);
    else if (f.style == 7) R = mesh(f);
    else if (f.style == 4) R = panels(f);
    else if (f.style == 8) R = featureHack(f);
    else if (f.style == 9) R = flowerVeil(f);
    else if (f.style == 5) R = eyeBand(f);
    else if (f.style == 3) R = circuit(f);
    else if (f.style == 2) R = eyeClone(f);
    else R = surveillance(f, f.style == 1);
    fragColor = safePM(R);
}
