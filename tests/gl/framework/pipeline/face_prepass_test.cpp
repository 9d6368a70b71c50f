// Face's pre-pass lays out the Eye Clone table: one 40 x 24 float texel per clone and face slot,
// each the fxPre of its cell. Read back and compared with the same formula on the processor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "face/face.h"
#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"
#include "tests/support/gl_test.h"
#include "tests/support/grid.h"
#include "tests/support/host_harness.h"

namespace pipeline_test {
namespace {

using namespace ffgl;

float fract(float x) { return x - std::floor(x); }

// The library's hash32, operation for operation.
std::array<float, 3> hash32(float px, float py) {
  float q[3] = {fract(px * 0.1031f), fract(py * 0.1030f), fract(px * 0.0973f)};
  const float d = q[0] * (q[1] + 33.33f) + q[1] * (q[0] + 33.33f) + q[2] * (q[2] + 33.33f);
  for (float& v : q) v += d;
  return {fract((q[0] + q[1]) * q[2]), fract((q[0] + q[2]) * q[1]), fract((q[1] + q[2]) * q[0])};
}

class FacePrePass : public tv_test::GLTest {};

TEST_F(FacePrePass, EyeCloneTableMatchesFxPreInEveryTexel) {
  PluginDescription description;
  description.info.APIMajorVersion = 2;
  std::memcpy(description.info.PluginUniqueID, "FACE", 4);
  description.factory = [] { return std::unique_ptr<CFFGLPlugin>(new Face); };
  Dispatcher d{description};
  tv_test::TestHost host{d};
  const GLuint input = tv_test::make_input_texture(2, 2, std::vector<std::array<unsigned char, 4>>(4, {9, 9, 9, 255}));
  host.input = {2, 2, 2, 2, input};
  FFInstanceID id = host.instantiate(480, 270);
  ASSERT_NE(id, nullptr);
  host.set_time(id, 7.3);  // the clock follows the host's time in this test (FX_DEMO_CLOCK)
  tv_test::FloatTarget target(64, 36);
  ASSERT_EQ(host.process(id, target), FF_SUCCESS);

  const Face& face = *static_cast<Face*>(static_cast<CFFGLPlugin*>(id));
  const framework::pipeline::PrePass& pre = face.pipelineState().pre;
  ASSERT_EQ(pre.size, (framework::pipeline::Size{40, 24}));
  const Grid table = read_back(pre.target);
  const float aspect = 64.0f / 36.0f;  // resolution is the output being drawn
  const float seed = std::floor(face.time() * face.value(face::Param::cloneRate)) * 0.37f;
  // The hash takes fract of products near 1200, where GPU and processor rounding part by up to
  // about 1e-2 of its range (wrapping around at 1); a wrong cell or seed lands anywhere in it.
  // The cell's layout around the hash must hold exactly.
  auto circular = [](float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 1 - d);
  };
  for (int i = 0; i < 24; ++i) {
    for (int k = 0; k < 40; ++k) {
      const std::array<float, 3> want = hash32(k + i * 50.0f, seed);
      const Vec4& t = table.at(k, i);
      const float got[3] = {(t[0] / aspect - 0.08f) / 0.84f, (t[1] - 0.08f) / 0.84f, (t[2] - 1.2f) / 1.6f};
      for (int c = 0; c < 3; ++c) {
        ASSERT_LE(circular(got[c], want[c]), 1e-2f) << "clone " << k << " slot " << i << " hash " << c;
      }
      // Bit 0 of w (as an integer of 2^-21 steps): the clone copies eye 2. Decoding z rounds, so a
      // hash of exactly 0.5 (eye 2) can come back just below it.
      const bool eye2 = (std::lround(t[3] * 2097152.0f) & 1) == 1;
      if (std::fabs(got[2] - 0.5f) > 1e-5f) ASSERT_EQ(eye2, got[2] >= 0.5f) << "clone " << k << " slot " << i;
      ASSERT_GE(got[0], -1e-4f);
      ASSERT_LE(got[0], 1 + 1e-4f);
    }
  }
  EXPECT_EQ(host.deinstantiate(id), FF_SUCCESS);
  glDeleteTextures(1, &input);
}

}  // namespace
}  // namespace pipeline_test
