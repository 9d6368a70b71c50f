// The main program's entry: sets up fxUV / fxUV0, runs the effect's own main (renamed
// fxMainTarn by the assembly), then applies the framework features switched on for the effect:
// inertial sway, 3D relief, motion reveal and the screen logo.

void main() {
    vec2 uv0 = i_uv / maxUV;
    fxUV = i_uv;
    fxUV0 = i_uv; // stays undisplaced, for overlays fixed to the screen
#if FX_GENERIC_INERTIA
    if (Inertia > 0.0) {
        vec2 D = vec2(0.0);
        if (fxInertiaPre > 0.5) {
            D = texture(inertiaField, clamp(uv0, 0.0, 1.0)).rg;
        } else {
            // Nine golden-angle taps: the same average the physics pass pre-filters.
            float wsum = 0.0;
            for (int k = 0; k < 9; k++) {
                float r = k == 0 ? 0.0 : 0.04 * sqrt(float(k) / 8.0);
                float a = 2.39996 * float(k);
                float wk = k == 0 ? 2.0 : 1.0;
                D += inertiaD(uv0 + vec2(cos(a) * r * resolution.y / resolution.x, sin(a) * r)) * wk;
                wsum += wk;
            }
            D /= wsum;
        }
        float l = length(D);
        if (l > 0.02) D *= 0.02 / l;
        D *= smoothstep(0.0015, 0.005, l);
        fxUV = i_uv - D * Inertia * maxUV;
    }
#endif
    fxMainTarn();
#if FX_MAKE_3D
    if (Studio_3D > 0.001) {
        // The relief's vivid lighting overshoots (a lit red above 1, yellow's blue below 0, rgb
        // above a where the effect is translucent): it stays valid premultiplied colour.
        fragColor = safePM(make3DPM(fragColor, uv0, 0.9 * Studio_3D, 0.6 * Studio_3D, 0.7 * Studio_3D));
    }
#endif
#if FX_MOTION_REVEAL
    // Where nothing moves the untouched input shows; where the picture moves, the effect.
    if (Motion_Mode > 0.5 && Motion > 0.001) {
        float mv = smoothstep(0.02, 0.5, texture(revealField, i_uv).r);
        fragColor = mix(srcPM(uv0), fragColor, mix(1.0, mv, Motion));
    }
#endif
}
