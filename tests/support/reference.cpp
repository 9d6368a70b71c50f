/*
 * CPU copies of the shader library's hash and noise functions, all pure and sharing no state. The
 * hashes scale each coordinate, take fractional parts and fold them through products with 33.33.
 * vnoise blends hashed lattice corners with a cubic curve, and fbm2 sums five rotated, rescaled
 * octaves of it. snoise is three-dimensional simplex noise whose corners are hashed through mod289
 * and perm, and fbm3 sums four octaves of it around 0.5. smoothstep is the cubic ease with a guard
 * for equal edges.
 */
#include "tests/support/reference.h"

#include <algorithm>
#include <cmath>

namespace shaderlib_test::ref {

namespace {

// x minus its floor, so negative inputs wrap upward: fract(-0.25) is 0.75.
float fract(float x) { return x - std::floor(x); }
float mix(float a, float b, float t) { return a + (b - a) * t; }

// GLSL compilers turn a division by a constant into a multiplication by its reciprocal; the
// floors of the simplex lattice depend on that rounding, so the reference does the same.
float mod289(float x) { return x - std::floor(x * (1.0f / 289.0f)) * 289.0f; }
// The permutation step snoise nests over each lattice coordinate, reduced by mod289 after every
// call.
float perm(float x) { return mod289((34.0f * x + 1.0f) * x); }

}  // namespace

float hash11(float p) {
  p = fract(p * 0.1031f);
  p *= p + 33.33f;
  p *= p + p;
  return fract(p);
}

// q[0] and q[2] both come from x with the same factor, so they start equal; d mixes all three
// before the final product.
float hash21(float x, float y) {
  float q[3] = {fract(x * 0.1031f), fract(y * 0.1031f), fract(x * 0.1031f)};
  const float d = q[0] * (q[1] + 33.33f) + q[1] * (q[2] + 33.33f) + q[2] * (q[0] + 33.33f);
  for (float& v : q) v += d;
  return fract((q[0] + q[1]) * q[2]);
}

// Unlike hash21, each component has its own factor, and the two outputs pair different sums with
// different multipliers.
std::array<float, 2> hash22(float x, float y) {
  float q[3] = {fract(x * 0.1031f), fract(y * 0.1030f), fract(x * 0.0973f)};
  const float d = q[0] * (q[1] + 33.33f) + q[1] * (q[2] + 33.33f) + q[2] * (q[0] + 33.33f);
  for (float& v : q) v += d;
  return {fract((q[0] + q[1]) * q[2]), fract((q[0] + q[2]) * q[1])};
}

std::array<float, 3> hash32(float x, float y) {
  float q[3] = {fract(x * 0.1031f), fract(y * 0.1030f), fract(x * 0.0973f)};
  // y, x, z order, unlike hash22.
  const float d = q[0] * (q[1] + 33.33f) + q[1] * (q[0] + 33.33f) + q[2] * (q[2] + 33.33f);
  for (float& v : q) v += d;
  return {fract((q[0] + q[1]) * q[2]), fract((q[0] + q[2]) * q[1]), fract((q[1] + q[2]) * q[0])};
}

// floor gives the cell's corner and fract the position in it; ux and uy follow 3f² − 2f³, so fx =
// 0.25 gives 0.15625 and fx = 0.5 gives 0.5. The four corner hashes are blended along x first,
// then along y.
float vnoise(float x, float y) {
  const float ix = std::floor(x), iy = std::floor(y);
  const float fx = fract(x), fy = fract(y);
  const float ux = fx * fx * (3.0f - 2.0f * fx), uy = fy * fy * (3.0f - 2.0f * fy);
  const float a = hash21(ix, iy), b = hash21(ix + 1.0f, iy);
  const float c = hash21(ix, iy + 1.0f), d = hash21(ix + 1.0f, iy + 1.0f);
  return mix(mix(a, b, ux), mix(c, d, ux), uy);
}

float fbm2(float x, float y) {
  // Each octave rotates the point by 0.5 radians, scales it by 2.03 and shifts it by 11.7 before
  // the next lookup.
  const float c = std::cos(0.5f), s = std::sin(0.5f);
  float sum = 0.0f, a = 0.5f;
  for (int k = 0; k < 5; ++k) {
    sum += a * vnoise(x, y);
    const float rx = c * x - s * y, ry = s * x + c * y;
    x = rx * 2.03f + 11.7f;
    y = ry * 2.03f + 11.7f;
    a *= 0.5f;
  }
  // The weights 0.5 + 0.25 + 0.125 + 0.0625 + 0.03125 add to 0.96875, so this division turns the
  // sum into the weighted average of the five lookups.
  return sum / 0.96875f;
}

float snoise(float vx, float vy, float vz) {
  const float cx = 1.0f / 6.0f, cy = 1.0f / 3.0f;
  const float v[3] = {vx, vy, vz};
  // Skewing by a third of the coordinate sum finds the cell corner i; subtracting a sixth of i's
  // sum gives x[0], the point's offset from that corner.
  const float skew = vx * cy + vy * cy + vz * cy;
  float i[3];
  for (int a = 0; a < 3; ++a) i[a] = std::floor(v[a] + skew);
  const float unskew = i[0] * cx + i[1] * cx + i[2] * cx;
  float x[4][3];
  for (int a = 0; a < 3; ++a) x[0][a] = v[a] - i[a] + unskew;

  // g = step(x0.yzx, x0.xyz), l = 1 - g, i1 = min(g, l.zxy), i2 = max(g, l.zxy).
  const float g[3] = {x[0][0] >= x[0][1] ? 1.0f : 0.0f, x[0][1] >= x[0][2] ? 1.0f : 0.0f,
                      x[0][2] >= x[0][0] ? 1.0f : 0.0f};
  // Worked case: x0 = (0.5, 0.3, 0.1) gives g = (1, 1, 0), l = (0, 0, 1), lzxy = (1, 0, 0), so
  // off[1] = (1, 0, 0) and off[2] = (1, 1, 0): the corners step first along the largest component,
  // then the next.
  const float l[3] = {1.0f - g[0], 1.0f - g[1], 1.0f - g[2]};
  const float lzxy[3] = {l[2], l[0], l[1]};
  float off[4][3];
  for (int a = 0; a < 3; ++a) {
    off[0][a] = 0.0f;
    off[1][a] = std::min(g[a], lzxy[a]);
    off[2][a] = std::max(g[a], lzxy[a]);
    off[3][a] = 1.0f;
    // The other corner offsets: x[1] adds 1/6, x[2] adds 1/3, and x[3] is x0 − 1 + 3/6 written as
    // x0 − 0.5.
    x[1][a] = x[0][a] - off[1][a] + cx;
    x[2][a] = x[0][a] - off[2][a] + cy;
    x[3][a] = x[0][a] - 0.5f;
  }
  // Wrapped only after x is built, since the offsets above need the unwrapped corner.
  for (float& c : i) c = mod289(c);

  const float n = 0.142857142857f;
  float sum = 0.0f;
  for (int k = 0; k < 4; ++k) {
    // Hashes corner k by nesting perm over z, then y, then x, adding each wrapped coordinate and
    // its offset.
    const float p = perm(perm(perm(i[2] + off[k][2]) + i[1] + off[k][1]) + i[0] + off[k][0]);
    // j is p modulo 49, split into gx = floor(j·n) and gy = floor(j − 7·gx); for j = 20, j·n ≈
    // 2.86 so gx = 2 and gy = 6.
    const float j = p - 49.0f * std::floor(p * (1.0f / 49.0f));
    const float gx = std::floor(j * n);
    const float gy = std::floor(j - 7.0f * gx);
    // gx and gy in 0..6 map to ox and oy from about −0.93 (at 0) to about 0.79 (at 6).
    const float ox = gx * n * 2.0f + (n * 0.5f - 1.0f);
    const float oy = gy * n * 2.0f + (n * 0.5f - 1.0f);
    const float h = 1.0f - std::fabs(ox) - std::fabs(oy);
    // Where h ≤ 0, |ox| + |oy| is at least 1; sh = −1 then moves ox to ox − 2·floor(ox) − 1, so
    // 0.79 becomes about −0.21.
    const float sh = h <= 0.0f ? -1.0f : 0.0f;
    float grad[3] = {ox + (std::floor(ox) * 2.0f + 1.0f) * sh, oy + (std::floor(oy) * 2.0f + 1.0f) * sh, h};
    // Scales the gradient by a linear function of its squared length instead of dividing by a
    // square root.
    const float norm =
        1.79284291400159f - 0.85373472095314f * (grad[0] * grad[0] + grad[1] * grad[1] + grad[2] * grad[2]);
    for (float& c : grad) c *= norm;
    const float* xk = x[k];
    // Corners whose offset has squared length 0.6 or more add nothing; m is raised to the fourth
    // power before weighting the dot product.
    float m = std::max(0.6f - (xk[0] * xk[0] + xk[1] * xk[1] + xk[2] * xk[2]), 0.0f);
    m *= m;
    sum += m * m * (grad[0] * xk[0] + grad[1] * xk[1] + grad[2] * xk[2]);
  }
  return 42.0f * sum;
}

float fbm3(float x, float y, float z) {
  float sum = 0.0f, a = 0.5f;
  for (int k = 0; k < 4; ++k) {
    sum += a * snoise(x, y, z);
    x = x * 2.02f + 5.1f;
    y = y * 2.02f + 1.7f;
    z = z * 2.02f + 9.3f;
    a *= 0.5f;
  }
  // Weights 0.5 to 0.0625 add to 0.9375, so the division gives the weighted average of the snoise
  // values, which 0.5 + 0.5·avg centres on 0.5.
  return 0.5f + 0.5f * sum / 0.9375f;
}

float smoothstep(float a, float b, float x) {
  const float d = b - a;
  // Edges closer than 1e-20 act as a step: x below a gives 0, anything else 1, so smoothstep(0.5,
  // 0.5, 0.5) is 1. Otherwise t is clamped to [0, 1]; a = 0, b = 2, x = 0.5 gives t = 0.25 and
  // 0.15625. Swapped edges give a falling curve, as d is negative.
  const float t = std::fabs(d) < 1e-20f ? (x < a ? 0.0f : 1.0f) : std::clamp((x - a) / d, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace shaderlib_test::ref
