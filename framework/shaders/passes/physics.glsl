// Body physics, one of two stages of the same update per texel:
//   optical flow (Lucas-Kanade over a 5 x 5 window, Tikhonov-regularised) on the soft mask and
//   luma of the smoothed field, a velocity field that persists longer inside the body, and a
//   damped spring per texel driven by the body's acceleration.
// stage 0 writes the spring state (spring velocity, this frame's signal); stage 1 the physics
// field (body velocity, spring displacement). Units: uv and uv per second.

uniform sampler2D fieldTex; // newest smoothed field
uniform sampler2D physTex;  // previous physics field
uniform sampler2D physVTex; // previous spring state
uniform vec2 fieldTexel;
uniform float dt;
uniform float warm;
uniform float inertia;
uniform int stage;

const float kStiffness = 101.0; // about 1.6 Hz
const float kDampingRatio = 0.35; // overshoots visibly

// Soft mask plus some luma: what the flow tracks.
float signalAt(vec2 q) {
    vec4 f = texture(fieldTex, q);
    return 0.75 * f.g + 0.25 * f.a;
}

float previousSignalAt(vec2 q) {
    vec4 v = texture(physVTex, q);
    return 0.75 * v.b + 0.25 * v.a;
}

vec2 opticalFlow(vec2 e, out float trust) {
    float sxx = 0.0, sxy = 0.0, syy = 0.0, sxt = 0.0, syt = 0.0;
    for (int j = -2; j <= 2; j++) {
        for (int i = -2; i <= 2; i++) {
            vec2 q = uv + vec2(float(i), float(j)) * 1.5 * e;
            vec2 g = vec2((signalAt(q + vec2(e.x, 0.0)) - signalAt(q - vec2(e.x, 0.0))) / (2.0 * e.x),
                          (signalAt(q + vec2(0.0, e.y)) - signalAt(q - vec2(0.0, e.y))) / (2.0 * e.y));
            float t = (signalAt(q) - previousSignalAt(q)) / dt;
            float w = exp(-float(i * i + j * j) * 0.25);
            sxx += g.x * g.x * w;
            sxy += g.x * g.y * w;
            syy += g.y * g.y * w;
            sxt += g.x * t * w;
            syt += g.y * t * w;
        }
    }
    float tr = sxx + syy;
    float lambda = 0.02 * tr + 0.001;
    float det = (sxx + lambda) * (syy + lambda) - sxy * sxy;
    vec2 vn = -vec2((syy + lambda) * sxt - sxy * syt, (sxx + lambda) * syt - sxy * sxt) / max(det, 1e-6);
    vn = clamp(vn, -4.0, 4.0);
    vn *= smoothstep(0.03, 0.09, length(vn)); // keying and sensor noise are not motion
    trust = smoothstep(20.0, 200.0, tr);      // flow counts only where there is structure
    return vn;
}

void main() {
    vec2 e = fieldTexel;
    vec4 F = texture(fieldTex, uv);
    vec4 P = texture(physTex, uv);
    vec4 V = texture(physVTex, uv);

    float trust;
    vec2 vn = opticalFlow(e, trust);
    trust *= warm;

    // Neighbour velocity, preferring velocities from inside the body.
    vec2 nbr = vec2(0.0);
    float nbrWeight = 0.0;
    for (int k = 0; k < 8; k++) {
        float a = 6.28318530718 * float(k) / 8.0;
        vec2 q = uv + vec2(cos(a), sin(a)) * 2.5 * e;
        float w = 0.3 + texture(fieldTex, q).g;
        nbr += texture(physTex, q).rg * w;
        nbrWeight += w;
    }
    nbr /= nbrWeight;

    float inside = smoothstep(0.3, 0.7, F.g);
    float keep = exp(-dt * mix(4.0, 1.5, inside)); // the body keeps its velocity longer
    vec2 vel = mix(mix(nbr, P.rg, 0.35) * keep, vn, 0.6 * trust) * warm;
    vec2 acc = clamp((vel - P.rg) / dt, -6.0, 6.0);

    float damping = 2.0 * kDampingRatio * sqrt(kStiffness);
    vec2 sv = V.rg + (-kStiffness * P.ba - damping * V.rg - 3.0 * acc * inertia) * dt;
    vec2 D = clamp(P.ba + sv * dt, -0.08, 0.08);

    fragColor = stage == 0 ? vec4(sv * warm, F.g, F.a) : vec4(vel, D * warm);
}
