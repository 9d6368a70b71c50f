// Face Card: every face cut out into its own ID card: a thin cyan frame with brighter
// corner brackets, the face's label across the top (after the brand logo's gap) with a hairline
// rule under it, and everything outside the cards see-through unless Background is on. Cards
// follow the undisplaced coordinate, so they stay locked to the faces, and slide sideways by
// cardOff so they do not overlap.

vec4 faceCard(FacePixel f) {
    vec2 P = toP(fxUV0 / maxUV);
    vec4 R = vec4(f.rgb * f.s.a, f.s.a) * Background;
    const vec3 cy = vec3(0.25, 0.85, 1.0);
    const vec3 tcol = vec3(0.62, 0.92, 1.0);
    float px = f.px;
    float lw = max(Line_Width * 0.45, 0.8) * px;
    float scanline = 1.0 - Scanlines * 0.12 * step(0.5, fract(gl_FragCoord.y * 0.5));

    for (int i = 0; i < MAXF; i++) {
        if (i >= faceCount) break;
        FaceSlot s = faceSlot(i);
        if (s.fa < 0.05) continue;
        vec2 fsz = (s.hi - s.lo) / (1.0 + Box_Pad); // without padding
        vec2 fc = (s.lo + s.hi) * 0.5;
        // The eye vector turned to point right, so either eye order tilts the card alike.
        vec2 ev = s.e2 - s.e1;
        if (ev.x < 0.0) ev = -ev;
        float roll = clamp(atan(ev.y, max(ev.x, 1e-4)), -0.6, 0.6) * Card_Tilt;

        float cw = max(fsz.x, fsz.y * 0.8) * 2.15 * Card_Size;
        float ch = cw / max(Card_Aspect, 0.2);
        vec2 off = cardOff[i];
        // The face sits a little below the middle, leaving room for hair and the label.
        vec2 cc = fc + vec2(0.0, ch * 0.11) + off;
        vec2 q = rot2(-roll) * (P - cc);
        vec2 hs = vec2(cw, ch) * 0.5;
        vec2 d = abs(q) - hs;
        float sd = max(d.x, d.y);
        if (sd > 3.0 * lw + 2.0 * px) continue;
        float inside = 1.0 - smoothstep(-0.6 * px, 0.6 * px, sd);

        // The picture, magnified about the face centre, moved with the card but not turned.
        vec3 prgb = fxStraight(srcPM(toUV(fc + (P - off - fc) / max(Card_Zoom, 0.2))));
        prgb = mix(prgb, clamp(prgb * vec3(0.88, 0.97, 1.1) + vec3(0.0, 0.01, 0.03), 0.0, 1.0), Tint);
        prgb = clamp(mix(vec3(luma(prgb)), prgb, 1.0 + 0.22 * Face_Pop) * (1.0 + 0.12 * Face_Pop) - 0.06 * Face_Pop,
                     0.0, 1.0);
        vec4 C = vec4(prgb * scanline + f.grain * 0.4, 1.0) * inside;

        vec2 tq = q + hs; // from the card's lower-left corner
        float m = cw * 0.028;
        float hx = 0.0;
        if (Labels && fontLabels > 0.5) {
            float asp = labelAspect(i);
            float lg = brandLogoGap(1.0); // the logo's room in front of the name, in text heights
            float th = min(ch * 0.088 * Label_Size, (cw - 2.0 * m) / max(asp + lg, 0.5));
            // Wide labels are stretched across the card up to 1.8 times their own width.
            float tw = clamp(cw - 2.0 * m - lg * th, asp * th, asp * th * 1.8);
            vec2 o = vec2(m + lg * th, ch - 0.45 * m - th);

            float nk = floor(time * 12.0);
            vec2 tt = (tq - o) / vec2(max(tw, 1e-4), th);
            if (hash21(vec2(nk, floor(tt.y * 5.0) + s.id)) < Text_Noise * 0.25) {
                tt.x += (hash21(vec2(nk, 7.0)) - 0.5) * 0.05 * Text_Noise;
            }
            float sh = labelInk(i, tt + vec2(-0.004, 0.06));
            C = over(vec4(0.0, 0.05, 0.15, 1.0) * sh * 0.28 * inside, C);
            float flick = 1.0 - Text_Noise * 0.3 * step(0.93, hash21(vec2(nk * 1.7, s.id)));
            C = over(vec4(tcol, 1.0) * labelInk(i, tt) * flick * inside, C);
            if (lg > 0.0) C = over(brandLogoBeside(tq, o, th) * inside, C);
            hx = th;
        }

        if (hx > 0.0) {
            float ry = ch - 0.45 * m - hx * 1.18;
            float rule = (1.0 - smoothstep(0.0, 0.9 * px, abs(tq.y - ry))) * step(0.5 * m, tq.x) * step(tq.x, cw - 0.5 * m);
            // Brighter over the first and last 12 % of the card.
            float ends = step(tq.x, 0.5 * m + cw * 0.12) + step(cw - 0.5 * m - cw * 0.12, tq.x);
            C = over(vec4(cy, 1.0) * rule * (0.35 + 0.55 * min(ends, 1.0)) * inside, C);
        }

        // A hairline on the border, reaching just past it, and thicker L-shaped corner brackets.
        float edge = 1.0 - smoothstep(0.5 * lw, 0.5 * lw + px, abs(sd));
        vec2 cd = hs - abs(q);
        float corner = step(min(cd.x, cd.y), 2.2 * lw) * step(max(cd.x, cd.y), cw * 0.075) * step(-0.6 * lw, min(cd.x, cd.y));
        C = over(vec4(mix(cy, vec3(0.75, 0.97, 1.0), corner * 0.5), 1.0) * max(edge * 0.85, corner), C);

        R = over(C * s.fa, R);
    }
    return R;
}
