// Debris drawing: the effect's picture with every living piece, projected with a simple
// perspective, cut to the material's shape, textured from the piece atlas, lit as a small flat
// object (or glowing), blurred at the end of its life and layered in front of or behind the
// figure. The output is always valid premultiplied colour.

void main() {
    vec4 f = texture(fxTex, uv);
    vec2 P = vec2(uv.x * aspect, uv.y);
    vec2 C = vec2(aspect * 0.5, 0.5);
    vec4 front = vec4(0.0), back = vec4(0.0);
    vec3 glowF = vec3(0.0), glowB = vec3(0.0);
    float fs = 0.0;

    for (int i = 0; i < 96; ++i) {
        vec4 s0 = texelFetch(s0Tex, ivec2(i, 0), 0);
        vec4 s2 = texelFetch(s2Tex, ivec2(i, 0), 0);
        vec4 s3 = texelFetch(s3Tex, ivec2(i, 0), 0);
        float persp = DCAM / max(DCAM + s3.x, 0.35);
        vec2 cp = C + (vec2(s0.x * aspect, s0.y) - C) * persp;
        vec2 vP = vec2(s0.z * aspect, s0.w) * persp;
        float spd = length(vP);
        float sz0 = s2.x * persp;
        float ext = sz0 * (1.0 + mStretch * spd * 8.0) * (1.0 + mExpand) * 1.7 + mFlutA * 0.2 + spd * lastDt * 1.5;
        vec2 dp0 = P - cp;

        float hgt = s0.y - 0.03;
        if (uv.y < 0.08 && hgt < 0.2) {
            float alive = texelFetch(s1Tex, ivec2(i, 0), 0).x >= 0.001 ? 1.0 : 0.0;
            vec2 sp = vec2(P.x - cp.x, (P.y - 0.03) * 5.0);
            fs = max(fs, exp(-dot(sp, sp) / max(2.0 * sz0 * sz0, 1e-6)) * exp(-max(hgt, 0.0) * 12.0) * alive * 0.5);
        }
        if (dot(dp0, dp0) > ext * ext) continue;
        vec4 s1 = texelFetch(s1Tex, ivec2(i, 0), 0);
        float life = s1.x;
        if (life <= 0.0) continue;

        float age = (1.0 - life) * mLife;
        float ph = s2.y;
        float endB = 1.0 - smoothstep(0.0, 0.5, life);
        float sz = sz0 * (1.0 + mExpand * (1.0 - life)) * (1.0 + 0.35 * endB);
        vec2 dp = dp0 - vec2(mFlutA / max(mFlutW, 1e-3) * sin(mFlutW * age + ph), 0.0) * persp;

        float blurLen = spd * lastDt * 0.5 / max(sz, 1e-4);
        if (mShape != 3 && mShape != 6 && spd > 1e-4) {
            vec2 e = vP / spd;
            dp -= e * dot(dp, e) * (1.0 - 1.0 / (1.0 + blurLen));
        }
        if (mQuant > 0.5) {
            float q = max(sz, 0.004);
            dp = P - (floor(cp / q) + 0.5) * q;
        }

        float flut = mFlutW > 0.0 ? 1.0 : 0.0;
        float ang = s1.z + flut * 0.7 * sin(mFlutW * age + 1.3 * ph);
        float tilt = s3.z + flut * 0.9 * sin(0.7 * mFlutW * age + ph);
        float ct = cos(tilt);
        float fore = max(abs(ct), mShape == 2 ? 0.38 : 0.2);

        float ca = cos(ang), sa = sin(ang);
        vec2 l = vec2(ca * dp.x + sa * dp.y, -sa * dp.x + ca * dp.y) / sz;
        vec2 lf = vec2(l.x / fore, l.y);

        vec3 n = normalize(vec3(ca * sin(tilt), sa * sin(tilt), ct));
        float dif = abs(dot(n, Lk));
        float backside = ct < 0.0 ? 0.62 : 1.0;

        vec2 ox = vec2(0.05 / aspect, 0.0), oy = vec2(0.0, 0.05);
        vec4 envS = texture(fxTex, uv + ox) + texture(fxTex, uv - ox) + texture(fxTex, uv + oy) + texture(fxTex, uv - oy);
        vec3 env = unpm(envS * 0.25, vec3(0.0)) * min(envS.a * 0.25 + 0.15, 1.0);

        vec2 tile = vec2(float(i % 12), float(i / 12));
        vec2 tuv = clamp(lf * 0.5 + 0.5, 0.02, 0.98);
        vec4 tileColour = atlasAt(tile, vec2(0.5));

        Shape s = shape(mShape, i, l, lf, dp, vP, spd, sz, fore, ph, age, blurLen, tile, tuv, tileColour, env);
        if (s.skip) continue;
        float m = s.m;
        vec4 c = s.c;

        if (s.e < 0.5 && mShape != 3) {
            vec3 alb = unpm(c, vec3(0.5));
            float nearFloor = exp(-max(s0.y - 0.03, 0.0) * 10.0);
            vec3 fb = unpm(texture(fxTex, vec2(uv.x, 0.04)), env) * 0.25 * nearFloor;
            vec3 col = alb * (0.34 + 0.8 * dif) * backside + env * alb * 0.45 + fb * alb;
            col = mix(col, 0.55 * col, s.th);  // the side face is in shade
            if (mShape == 1 || mShape >= 8) col += vec3(pow(max(reflect(-Lk, n).z, 0.0), 40.0) * 0.8);
            c = vec4(min(col, vec3(1.0)) * c.a, c.a);
        }
        // Every piece a little brighter or darker.
        c.rgb *= 0.72 + 0.56 * fract(3.17 * ph);

        if (mShape == 4) m /= pow(1.0 + mExpand * (1.0 - life), 2.0);  // the same mass over a bigger area
        if (mShape == 5) m += 0.18 / (1.0 + 10.0 * dot(l, l));          // an inverse-square halo

        float blob = 0.85 * exp(-1.6 * dot(lf, lf));
        m = mix(m, min(m, blob) + 0.35 * blob, endB) * (1.0 - 0.85 * endB);

        // Far pieces are hazier and dimmer.
        float z = s3.x;
        float dof = clamp(0.35 * abs(z), 0.0, 0.6);
        m *= 1.0 - 0.35 * dof;
        if (z > 0.0) c.rgb *= 1.0 - clamp(0.18 * z, 0.0, 0.45);

        m *= smoothstep(0.0, 0.3, life) / (1.0 + 0.3 * blurLen);
        if (m <= 0.001) continue;

        bool inFront = z < -0.05;  // it flies at the camera and passes in front of the body
        if (s.e > 0.0) {
            if (inFront) glowF += c.rgb * m * s.e;
            else glowB += c.rgb * m * s.e;
            c *= 1.0 - s.e;
        }
        c *= m;
        if (inFront) front = c + front * (1.0 - c.a);
        else back = c + back * (1.0 - c.a);
    }

    vec4 gB = vec4(glowB, clamp(max(glowB.r, max(glowB.g, glowB.b)), 0.0, 1.0));
    vec4 gF = vec4(glowF, clamp(max(glowF.r, max(glowF.g, glowF.b)), 0.0, 1.0));
    vec4 behind = back + gB * (1.0 - back.a);
    behind += vec4(0.0, 0.0, 0.0, fs) * (1.0 - behind.a);
    vec4 res = f + behind * (1.0 - f.a);  // the picture covers what is behind it
    vec4 infront = front + gF * (1.0 - front.a);
    vec4 o = infront + res * (1.0 - infront.a);
    float alpha = clamp(o.a, 0.0, 1.0);
    fragColor = vec4(clamp(o.rgb, vec3(0.0), vec3(alpha)), alpha);
}
