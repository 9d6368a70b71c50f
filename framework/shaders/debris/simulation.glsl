// Debris simulation: one texel per piece, four stages of state. Every pass computes the whole
// update of its piece and writes the stage `stage` asks for. Drag and gravity are integrated in
// closed form and turbulence scales with sqrt(dt), so paths do not depend on the frame rate.

uniform sampler2D fxTex;
uniform sampler2D s0Tex;
uniform sampler2D s1Tex;
uniform sampler2D s2Tex;
uniform sampler2D s3Tex;
uniform sampler2D physTex;
uniform sampler2D fieldTex;
uniform sampler2D motionTex;
uniform float useMotion;
uniform float dt;
uniform float amount;
uniform float inertia;
uniform float seed;
uniform float stage;
uniform float aspect;
uniform float mG, mTau, mInherit, mPop, mSpin, mLife, mSizeMin, mSizeMax, mSpawn, mDrip, mTurb, mSizeBy;
uniform float mRest, mFric, mCollide, mFloor;

const float PI = 3.14159;

vec2 wideBlurGradient(vec2 p) {
    const float d = 0.004;
    return vec2(texture(fieldTex, p + vec2(d, 0.0)).b - texture(fieldTex, p - vec2(d, 0.0)).b,
                texture(fieldTex, p + vec2(0.0, d)).b - texture(fieldTex, p - vec2(0.0, d)).b);
}

struct Piece {
    vec2 pos, vel;
    float life, grav, angle, spin;
    float size, phase, spawned, lifeS;
    float z, vz, tilt, tiltSpeed;
};

void advance(inout Piece p, float fi) {
    float lifeS = p.lifeS > 0.1 ? p.lifeS : 1.0;
    // Drag towards the terminal velocity; bigger pieces are heavier for their area.
    float sizeMid = (mSizeMin + mSizeMax) * 0.5;
    float tau = mTau * clamp(p.size / max(sizeMid, 1e-4), 0.35, 2.8);
    float k = exp(-dt / tau);
    vec2 g = vec2(0.0, -p.grav * tau);
    vec2 u0 = p.vel;
    vec2 p0 = p.pos;
    p.vel = g + (u0 - g) * k;
    p.vel += vec2(h21(vec2(fi, seed)) - 0.5, h21(vec2(seed, fi + 5.0)) - 0.5) * mTurb * vec2(1.0 / aspect, 1.0) *
             sqrt(dt) * 4.0;
    p.pos += g * dt + (u0 - g) * tau * (1.0 - k);

    // Bounce off the moving body, only once the piece has left the spot it broke from.
    float age = (1.0 - p.life) * mLife;
    bool hitBody = false;
    if (mCollide > 0.0 && age > 0.08 && abs(p.z) < 0.28 && texture(fieldTex, p.pos).r > 0.5) {
        vec2 grad = wideBlurGradient(p.pos);
        vec2 gP = vec2(grad.x / aspect, grad.y);
        if (length(gP) > 1e-6) {
            vec2 n = -gP / length(gP);
            vec2 vP = vec2(p.vel.x * aspect, p.vel.y);
            vec2 bP = texture(physTex, p.pos).rg * 1.6;
            bP.x *= aspect;
            vec2 vr = vP - bP;
            float vn = dot(vr, n);
            if (vn < 0.0) {
                vec2 vt = vr - vn * n;
                float r = mRest * mCollide;
                float fr = mFric * mCollide;
                vr = -r * vn * n + vt * (1.0 - fr);
                // Grazing hits make it tumble.
                p.spin += (vt.x * n.y - vt.y * n.x) * 40.0 * fr;
                p.tiltSpeed += abs(vn) * 6.0 * fr;
                p.vel = vec2((bP + vr).x / aspect, (bP + vr).y);
            }
            hitBody = true;
            float penetration = max((texture(fieldTex, p.pos).g - 0.5) * 0.03, 0.0) + 0.004;
            p.pos += vec2(n.x / aspect, n.y) * penetration * mCollide;
        }
    }

    if (mFloor > 0.5 && mCollide > 0.0 && p.grav > 0.05) {
        float fy = 0.03 + p.size * 0.5;
        if (p.pos.y < fy) {
            // Only a piece that came down from above hits the floor; one already lying on it is
            // pulled under it by every step's gravity and just stays down. Per-step damping on
            // every contact would make a resting piece slide less the higher the frame rate.
            bool arrived = p0.y > fy && p.vel.y < 0.0;
            p.pos.y = fy;
            if (arrived) {
                p.vel.y = -p.vel.y * mRest;
                if (p.vel.y < 0.06) p.vel.y = 0.0;  // settled
                p.vel.x *= (1.0 - 0.7 * mFric) * exp(-dt * 6.0 * mFric);
                p.spin *= 0.4;
                p.tiltSpeed *= 0.3;
            } else {
                // Resting contact: the impact's damping spread over time (as strong as it was per
                // step at 60 steps a second) on top of the sliding friction and the air's drag,
                // and the slide integrated over the step, so it goes as far at any frame rate.
                float steps = dt * 60.0;
                p.vel.y = max(p.vel.y, 0.0);
                if (!hitBody) {
                    float brake = -60.0 * log(max(1.0 - 0.7 * mFric, 1e-3)) + 6.0 * mFric + 1.0 / tau;
                    float left = exp(-brake * dt);
                    p.pos.x = p0.x + u0.x * (1.0 - left) / brake;
                    p.vel.x = u0.x * left;
                } else {
                    p.vel.x *= pow(max(1.0 - 0.7 * mFric, 1e-3), steps) * exp(-dt * 6.0 * mFric);
                }
                p.spin *= pow(0.4, steps);
                p.tiltSpeed *= pow(0.3, steps);
            }
            // It lies down flat.
            p.tilt += (round(p.tilt / PI) * PI - p.tilt) * (1.0 - pow(0.75, dt * 60.0));
        }
    }

    if (mCollide > 0.0) {
        if (p.pos.x < 0.0 && p.vel.x < 0.0) {
            p.pos.x = 0.0;
            p.vel.x = -p.vel.x * mRest;
        } else if (p.pos.x > 1.0 && p.vel.x > 0.0) {
            p.pos.x = 1.0;
            p.vel.x = -p.vel.x * mRest;
        }
    }

    p.vz *= k;
    p.z = clamp(p.z + p.vz * dt, -1.1, 3.0);
    p.angle += p.spin * dt;
    p.spin *= exp(-dt / 1.5);
    p.tilt += p.tiltSpeed * dt;
    p.tiltSpeed *= exp(-dt / 2.0);

    p.life -= dt / (mLife * lifeS);
    if (p.pos.x < -0.2 || p.pos.x > 1.2 || p.pos.y < -0.2 || p.pos.y > 1.35) p.life = 0.0;
}

// The chance that a dead piece tries to be born this step: a rate per second, so a gesture sheds
// as many pieces at any frame rate; at 60 steps a second it is amount * 0.6 * mSpawn (at most
// 0.95).
float birthChance() {
    float perStep60 = clamp(amount * 0.6 * mSpawn, 0.0, 0.95);
    return 1.0 - pow(1.0 - perStep60, dt * 60.0);
}

// Up to 24 candidates on the moving outline; true when one takes.
bool bear(inout Piece p, float fi) {
    for (int kk = 0; kk < 24; ++kk) {
        float k = float(kk);
        vec2 c = vec2(h21(vec2(1.37 * fi + k, 1.1 * seed)), h21(vec2(2.11 * k + fi, 1.7 * seed + 3.0)));
        vec2 bv = texture(physTex, c).rg * 1.6;
        float spd = length(bv * vec2(aspect, 1.0));
        float edge = 1.0 - abs(texture(fieldTex, c).b - 0.5) * 2.0;
        float mot = useMotion > 0.5 ? texture(motionTex, c).r : 1.0;
        if (edge < 0.35 || mot < 0.3 || texture(fxTex, c).a < 0.6) continue;
        vec2 grad = wideBlurGradient(c);
        vec2 nout = length(grad) > 1e-5 ? -grad / length(grad) : vec2(0.0);
        // A drop on the underside of a still body.
        bool drip = mDrip > 0.0 && nout.y < -0.55 && spd < 0.15;
        if (spd < 0.15 && !drip) continue;
        if (drip && h21(vec2(fi + 3.0, 2.3 * seed)) > 0.25) continue;

        vec4 hh = vec4(h21(vec2(fi, seed + 7.0)), h21(vec2(fi + 9.0, seed)), h21(vec2(seed, 3.0 * fi)),
                       h21(vec2(0.7 * seed, fi + 11.0)));
        float st = smoothstep(0.15, 1.2, spd);
        p.pos = c;
        p.life = 1.0;
        p.angle = 0.0;
        p.tilt = 0.0;
        p.z = 0.0;
        vec2 carried = bv * mInherit * inertia;
        if (drip) {
            p.vel = vec2(0.0, -0.05);
            p.vz = 0.0;
        } else {
            p.vel = carried + nout * (mPop * (0.6 + 0.8 * hh.z) * (0.5 + st)) * vec2(1.0 / aspect, 1.0) * inertia +
                    vec2(hh.x - 0.5, hh.y - 0.5) * vec2(0.14 / aspect, 0.14) * (0.5 + st);
            // Some fly at the camera, some away.
            p.vz = (hh.w - 0.5) * 2.0 * (1.8 * mPop + 0.15) * (0.4 + st) * inertia;
        }
        p.grav = (mG >= 0.0 && mG < 0.5) ? 0.02 + 0.12 * hh.x : mG * (0.8 + 0.4 * hh.x);
        p.spin = (hh.y - 0.5) * 2.0 * mSpin * (0.5 + st);
        p.tiltSpeed = (hh.z - 0.5) * 2.0 * (1.2 * mSpin + 0.4) * (0.4 + st);

        // Log-normal sizes: tiny bits and a few big chunks.
        float sMid = (mSizeMin + mSizeMax) * 0.5;
        float target = mSizeBy >= 0.0 ? mSizeMax : mSizeMin;
        float size = mix(sMid, target, st * abs(mSizeBy)) * (0.65 + 0.7 * hh.z);
        size *= exp((hh.w - 0.5) * 1.9);
        p.size = clamp(size, 0.4 * mSizeMin, 2.0 * mSizeMax);

        // Light pieces are flung harder, heavy ones lag.
        float massK = clamp(p.size / max(sMid, 1e-4), 0.4, 2.5);
        if (!drip) p.vel = (p.vel - carried) / sqrt(massK) + carried * (0.7 + 0.6 * fract(5.3 * hh.y));

        p.lifeS = 0.6 + 0.8 * fract(7.31 * hh.x + hh.w);
        p.phase = 97.0 * hh.x;
        p.spawned = 1.0;
        return true;
    }
    return false;
}

void main() {
    int i = int(gl_FragCoord.x);
    float fi = float(i);
    vec4 a = texelFetch(s0Tex, ivec2(i, 0), 0);
    vec4 b = texelFetch(s1Tex, ivec2(i, 0), 0);
    vec4 c = texelFetch(s2Tex, ivec2(i, 0), 0);
    vec4 d = texelFetch(s3Tex, ivec2(i, 0), 0);
    Piece p = Piece(a.xy, a.zw, b.x, b.y, b.z, b.w, c.x, c.y, 0.0, c.w, d.x, d.y, d.z, d.w);

    if (p.life > 0.0) {
        advance(p, fi);
    } else if (h21(vec2(fi, seed)) < birthChance()) {
        bear(p, fi);
    }

    if (stage < 0.5) fragColor = vec4(p.pos, p.vel);
    else if (stage < 1.5) fragColor = vec4(max(p.life, 0.0), p.grav, p.angle, p.spin);
    else if (stage < 2.5) fragColor = vec4(p.size, p.phase, p.spawned, p.lifeS);
    else fragColor = vec4(p.z, p.vz, p.tilt, p.tiltSpeed);
}
