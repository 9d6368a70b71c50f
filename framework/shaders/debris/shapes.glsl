// The nine piece shapes: coverage m, premultiplied colour c, emissive share e and the thickness
// th of the side face that shows. l is the offset in piece radii, lf the same foreshortened.

struct Shape {
    bool skip;
    float m;
    vec4 c;
    float e;
    float th;
};

vec4 atlasAt(vec2 tile, vec2 t) { return texture(atlasTex, (tile + t) / vec2(12.0, 8.0)); }

Shape shape(int kind, int i, vec2 l, vec2 lf, vec2 dp, vec2 vP, float spd, float sz, float fore, float ph, float age,
            float blurLen, vec2 tile, vec2 tuv, vec4 tileColour, vec3 env) {
    Shape s = Shape(false, 0.0, vec4(0.0), 0.0, 0.0);
    if (kind == 0) {  // irregular chip
        float th = satan(lf.y, lf.x);
        float rr = 0.72 + 0.14 * sin(3.0 * th + ph) + 0.08 * sin(5.0 * th + 1.7 * ph);
        float r = length(lf);
        s.m = 1.0 - smoothstep(rr - 0.06, rr, r);
        s.th = 0.35 * smoothstep(rr - 0.12 - (1.0 - fore) * 0.25, rr - 0.04, r);
        s.c = atlasAt(tile, tuv);
    } else if (kind == 1) {  // polygon shard, 3 to 5 sides
        float nn = 3.0 + floor(fract(0.37 * ph) * 3.0);
        float th = satan(lf.y, lf.x) + ph;
        float rp = cos(PI / nn) / cos(mod(th, TAU / nn) - PI / nn);
        float r = length(lf);
        s.m = 1.0 - smoothstep(0.82 * rp - 0.03, 0.82 * rp, r);
        s.th = smoothstep(0.82 * rp - 0.1 - (1.0 - fore) * 0.35, 0.82 * rp - 0.02, r);
        s.c = atlasAt(tile, tuv);
        s.c.rgb += 0.3 * s.th * s.c.a;  // a cut edge catches light
    } else if (kind == 2) {  // leaf
        float w = 0.42 * pow(max(1.0 - lf.y * lf.y, 0.0), 0.7);
        s.m = (1.0 - smoothstep(w - 0.05, w, abs(lf.x))) * (abs(lf.y) <= 1.0 ? 1.0 : 0.0);
        s.th = 0.25 * smoothstep(w - 0.1, w - 0.02, abs(lf.x));
        s.c = atlasAt(tile, tuv);
        s.c.rgb *= 0.85 + 0.3 * smoothstep(-0.4, 0.4, lf.x);
        s.c.rgb += vec3(0.12, 0.14, 0.05) * exp(-90.0 * lf.x * lf.x) * s.c.a;  // the midrib
    } else if (kind == 3) {  // drop: clear body, bright rim where it reflects the room
        vec2 e = spd > 1e-4 ? vP / spd : vec2(0.0, -1.0);
        vec2 q = vec2(dot(dp, e), e.x * dp.y - e.y * dp.x) / sz;
        q.x /= 1.0 + mStretch * spd * 8.0 + blurLen;
        s.m = 1.0 - smoothstep(0.85, 1.0, length(q));
        vec3 body = unpm(tileColour, vec3(0.6));
        vec3 nd = vec3(0.9 * q, sqrt(max(1.0 - 0.81 * dot(q, q), 0.0)));
        float fr = pow(1.0 - nd.z, 3.0);
        vec3 col = mix(1.05 * body + 0.08, env + 0.6 * body + 0.25, fr) +
                   vec3(1.0) * pow(max(reflect(-Lk, nd).z, 0.0), 50.0) * 1.6;
        s.c = vec4(col, 0.85 + 0.15 * fr);
    } else if (kind == 4) {  // cloud puff: three soft lobes rolling about each other
        float rot = age * (0.6 + 0.4 * fract(ph));
        vec2 o1 = 0.45 * vec2(cos(ph + rot), sin(ph + rot));
        vec2 o2 = 0.4 * vec2(cos(1.7 * ph - rot), sin(1.7 * ph - rot));
        s.m = (exp(-2.2 * dot(l, l)) + 0.7 * exp(-3.0 * dot(l - o1, l - o1)) + 0.6 * exp(-3.5 * dot(l - o2, l - o2))) *
              0.32;
        s.c = vec4(unpm(atlasAt(tile, clamp(0.15 * l + 0.5, 0.02, 0.98)), vec3(0.5)), 1.0);
        s.e = mAdditive;
    } else if (kind == 5) {  // light point with a four-ray star
        float tw = 0.55 + 0.45 * sin(ptime * (14.0 + 10.0 * fract(ph)) + 5.0 * ph);
        s.m = (exp(-14.0 * dot(l, l)) +
               0.5 * (exp(-22.0 * abs(l.x)) * exp(-1.5 * l.y * l.y) + exp(-22.0 * abs(l.y)) * exp(-1.5 * l.x * l.x))) *
              mix(1.0, tw, mTwinkle);
        s.c = vec4(mix(unpm(tileColour, vec3(1.0)), vec3(1.0), 0.35) * 1.6, 1.0);
        s.e = 1.0;
    } else if (kind == 6) {  // spark streak, cooling from white through orange to red
        vec2 ed = spd > 1e-4 ? vP / spd : vec2(0.0, 1.0);
        vec2 q = vec2(dot(dp, ed), ed.x * dp.y - ed.y * dp.x) / sz;
        float len = 1.0 + mStretch * spd * 14.0 + blurLen;
        float along = clamp(q.x / len, -1.0, 0.3);
        s.m = exp(-6.0 * q.y * q.y) * smoothstep(-1.0, -0.2, along) * (1.0 - smoothstep(0.0, 0.3, q.x / len)) *
              mix(1.0, 0.7 + 0.3 * sin(30.0 * ptime + 7.0 * ph), mTwinkle);
        float cool = smoothstep(0.0, 1.0, age / max(mLife, 1e-3));
        vec3 hot = mix(unpm(tileColour, vec3(1.0, 0.7, 0.3)), vec3(1.0, 0.95, 0.8), 0.4) * 1.8;
        s.c = vec4(mix(hot, vec3(1.0, 0.35, 0.08), 0.6 * cool), 1.0);
        s.e = 1.0;
    } else if (kind == 7) {  // grain
        s.m = 1.0 - smoothstep(0.7, 1.0, length(l));
        s.c = vec4(unpm(tileColour, vec3(0.7)) * (0.8 + 0.4 * h21(vec2(float(i), 3.0))), 1.0);
    } else {  // pixel square, blinking out at random 15 times a second
        if (h21(vec2(float(i), floor(15.0 * ptime))) < 0.18) {
            s.skip = true;
            return s;
        }
        vec2 lq = dp / sz;
        float edge = max(abs(lq.x), abs(lq.y));
        s.m = edge <= 0.7 ? 1.0 : 0.0;
        s.th = edge >= 0.55 ? 0.4 : 0.0;
        s.c = atlasAt(tile, clamp(0.5 * lq + 0.5, 0.02, 0.98));
    }
    return s;
}
