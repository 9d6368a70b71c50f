// Surveillance and Crowd Color: the picture tinted with the palette's dark
// to light ramp (Crowd Color: a contrasty grey), every face boxed with L-shaped corner brackets,
// labelled above its box and swept by a scan line, faces lifted (Crowd Color: an orange glow),
// and every second screen row darkened. Faces are drawn from an alpha of 0.001 on.

// The label bar above a box (or where labelShift moves it to stay in the frame and off the other
// labels): the face's atlas label in the label colour on an accent bar that
// breathes (Text_Zoom), sways (Text_Sway) and glitches in six bands (Text_Noise, 14 draws a
// second), with the brand logo in front of it.
vec4 fontLabelBar(FacePixel f, int i, float a, vec2 lo, vec2 hi, float lw, vec4 O) {
    float id = faceInfo[i].y;
    float lh = max(16.0 * f.px * Label_Size, (hi.y - lo.y) * 0.16);
    vec4 r = labelUV[i];
    // The label atlas is 1024 x 1152 texels: 24 rows of 48.
    float asp = (r.z - r.x) * 1024.0 / max((r.w - r.y) * 1152.0, 1.0);
    float tw = lh * max(asp, 0.5);
    float ph = id * 1.7;

    float zs = 1.0 + Text_Zoom * 0.09 * sin(time * 1.9 + ph);
    float sw = Text_Sway * 0.07 * sin(time * 1.3 + ph * 2.1);
    vec2 c0 = vec2((lo.x + hi.x) * 0.5 + Text_Sway * lh * 0.18 * sin(time * 0.9 + ph), hi.y + 3.0 * lw + lh * 0.62)
            + labelShift[i];
    vec2 q = rot2(sw) * (f.P - c0) / zs;

    float nk = floor(time * 14.0);
    float bnd = floor((q.y / lh + 0.5) * 6.0);
    if (hash21(vec2(nk, bnd + id)) < Text_Noise * 0.35) {
        q.x += (hash21(vec2(bnd, nk + 3.0)) - 0.5) * lh * Text_Noise;
    }

    // The bar is half a line height wider than the text.
    vec2 tq = vec2(q.x / (tw + lh * 0.5) + 0.5, q.y / lh + 0.5);
    if (tq.x >= 0.0 && tq.x <= 1.0 && tq.y >= 0.0 && tq.y <= 1.0) {
        vec2 tt = vec2(q.x / tw + 0.5, q.y / lh + 0.5);
        float ink = 0.0;
        if (tt.x >= 0.0 && tt.x <= 1.0) {
            vec2 au = vec2(mix(r.x, r.z, tt.x), mix(r.w, r.y, tt.y));
            // On noisy frames a faint copy of the text splits off sideways.
            float split = Text_Noise * 0.004 * step(0.85, hash21(vec2(nk, id)));
            ink = max(textureLod(labelTex, au, 0.0).r, 0.6 * textureLod(labelTex, au + vec2(split, 0.0), 0.0).r);
        }
        float flick = 1.0 - Text_Noise * 0.35 * step(0.9, hash21(vec2(nk * 1.3, id)));
        O = paint(mix(sp(f.pal, 2), sp(f.pal, 3), ink), a * flick, O);
    }
    return over(brandLogoBeside(q, vec2(-(tw + lh * 0.5) * 0.5, -lh * 0.5), lh) * a, O);
}

// The built-in "IDID CC" digit label on an accent tag above the box's left corner.
vec4 digitLabelTag(FacePixel f, int i, float a, vec2 lo, vec2 hi, float lw, vec4 O) {
    float lh = max(16.0 * f.px * Label_Size, (hi.y - lo.y) * 0.16);
    vec2 l0 = vec2(lo.x - 3.0 * lw, hi.y + 3.0 * lw);
    float cw = lh * 0.62;
    vec2 l1 = vec2(max(hi.x + 3.0 * lw, l0.x + cw * 7.6), l0.y + lh) + labelShift[i];
    l0 += labelShift[i];
    if (all(greaterThanEqual(f.P, l0)) && all(lessThan(f.P, l1))) {
        vec2 lp = (f.P - l0 - vec2(cw * 0.3, lh * 0.08)) / vec2(cw, lh * 0.84);
        int g = labelDigit(int(floor(lp.x)), faceInfo[i].y, faceInfo[i].z);
        float txt = g < 0 ? 0.0 : glyph(vec2(fract(lp.x), lp.y), g);
        O = paint(mix(sp(f.pal, 2), sp(f.pal, 3), txt), a, O);
    }
    return over(brandLogoBeside(f.P, l0, lh) * a, O);
}

vec4 surveillanceLook(FacePixel f, bool crowd) {
    vec3 tinted = crowd ? vec3(clamp((f.L - 0.5) * 1.25 + 0.5 + f.grain, 0.0, 1.0))
                        : mix(sp(f.pal, 0), sp(f.pal, 1), clamp(f.L * 1.1 + f.grain, 0.0, 1.0));
    vec3 col = mix(f.rgb, tinted, Tint);

    float lw = max(Line_Width, 0.5) * f.px;
    vec3 accent = sp(f.pal, 2);
    vec4 O = vec4(0.0);
    float inside = 0.0;
    for (int i = 0; i < MAXF; i++) {
        if (i >= faceCount) break;
        float a = faceInfo[i].x;
        if (a <= 0.001) continue;
        vec2 lo = toP(faceBox[i].xy);
        vec2 hi = toP(faceBox[i].zw);

        vec2 d = min(f.P - lo, hi - f.P); // positive inside the box
        float inBox = step(0.0, min(d.x, d.y));
        inside = max(inside, inBox * a);
        float ol = inBox * (1.0 - step(lw, min(d.x, d.y)));

        // Brackets: a band 3 lw wide just outside the box, within 22 % of the shorter side of a corner.
        vec2 e = max(lo - f.P, f.P - hi);
        float outer = step(max(e.x, e.y), 3.0 * lw) * step(0.0, max(e.x, e.y));
        vec2 sz = hi - lo;
        vec2 cd = min(abs(f.P - lo), abs(f.P - hi));
        float corner = outer * step(min(cd.x, cd.y), 3.0 * lw) * step(max(cd.x, cd.y), min(sz.x, sz.y) * 0.22);
        O = paint(accent, max(ol, corner) * a, O);

        if (Labels) {
            O = fontLabels > 0.5 ? fontLabelBar(f, i, a, lo, hi, lw, O) : digitLabelTag(f, i, a, lo, hi, lw, O);
        }

        // Sweeps up through the box once every 1.25 s of face age, each slot at its own phase.
        float sy = lo.y + sz.y * fract(faceInfo[i].w * 0.8 + float(i) * 0.37);
        float scan = inBox * (1.0 - smoothstep(0.0, 2.0 * f.px, abs(f.P.y - sy))) * 0.5 * Scan * a;
        O = paint(accent, scan, O);
    }

    vec3 popc = crowd ? mix(f.rgb, vec3(1.0, 0.42, 0.12) * (0.25 + f.L * 1.2), 0.65)
                      : mix(f.rgb, sp(f.pal, 1) * (0.25 + f.L), 0.25);
    col = mix(col, popc, inside * Face_Pop);
    col *= 1.0 - Scanlines * 0.25 * step(0.5, fract(gl_FragCoord.y * 0.5));
    return over(O, vec4(col * f.s.a, f.s.a));
}

// Surveillance's and Crowd Color's rows of the style table both name this function.
vec4 surveillance(FacePixel f) { return surveillanceLook(f, f.style == STYLE_CROWD_COLOR); }
