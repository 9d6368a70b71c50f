// Accessors of the framework's textures: unfiltered cell reads, past-frame selection, the input
// under maxUV, the person coverage in every scope and the field gradient.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/expect_vec4.h"
#include "tests/support/gl_test.h"
#include "tests/support/reference.h"

namespace shaderlib_test {
namespace {

class FieldsTest : public tv_test::GLTest {};

TEST_F(FieldsTest, CellReadsTakeTheTexelUnderThePoint) {
  // 3 x 2 texels, each holding its own index; linear filtering must not blend them.
  std::vector<Vec4> texels;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) texels.push_back({float(x), float(y), 0, 1});
  Texture table(3, 2, texels, true);
  struct Case {
    float u, v;
    int x, y;
  };
  const Case cases[] = {
      {0, 0, 0, 0},         {1, 1, 2, 1},          // (1, 1) is the last texel, not one past it
      {0.5f, 0.5f, 1, 1},   {0.99f, 0.49f, 2, 0},  //
      {0.34f, 0.51f, 1, 1}, {1.5f, -1, 2, 0},      // outside the image: clamped first
  };
  std::vector<Inputs> inputs;
  std::vector<Vec4> want;
  for (const Case& c : cases) {
    inputs.push_back({{c.u, c.v, 0, 0}});
    want.push_back({float(c.x), float(c.y), 0, 1});
  }
  for (const char* sampler : {"stateTex", "preTex"}) {
    const std::string fn = std::string(sampler) == "stateTex" ? "stateCell" : "preCell";
    LibraryProgram program("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return " + fn + "(a.xy); }");
    ASSERT_EQ(program.error(), "");
    program.bind(sampler, table);
    expect_near(program.run(inputs), want, 0.0f, fn);
  }
}

TEST_F(FieldsTest, EchoAtSelectsThePastFrame) {
  Texture e0(1, 1, {{0.1f, 0, 0, 1}}, true), e1(1, 1, {{0.2f, 0, 0, 1}}, true);
  Texture e2(1, 1, {{0.3f, 0, 0, 1}}, true), e3(1, 1, {{0.4f, 0, 0, 1}}, true);
  LibraryProgram program("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return echoAt(int(a.x), vec2(0.5)); }");
  ASSERT_EQ(program.error(), "");
  program.bind("echoTex0", e0);
  program.bind("echoTex1", e1);
  program.bind("echoTex2", e2);
  program.bind("echoTex3", e3);
  // Every index other than 0, 1, 2 reads the oldest frame.
  expect_near(
      program.run({{{-1, 0, 0, 0}}, {{0, 0, 0, 0}}, {{1, 0, 0, 0}}, {{2, 0, 0, 0}}, {{3, 0, 0, 0}}, {{7, 0, 0, 0}}}),
      {{0.4f, 0, 0, 1}, {0.1f, 0, 0, 1}, {0.2f, 0, 0, 1}, {0.3f, 0, 0, 1}, {0.4f, 0, 0, 1}, {0.4f, 0, 0, 1}},
      kTolerance, "echoAt");
}

TEST_F(FieldsTest, InputIsReadThroughMaxUV) {
  // The image fills the left half of the host's texture; the right half is padding.
  Texture input(4, 1, {{0.5f, 0, 0, 0.5f}, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}}, false);
  LibraryProgram program(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(srcPM(a.xy).ra, srcRGB(a.xy).rg); }");
  ASSERT_EQ(program.error(), "");
  program.bind("inputTexture", input);
  program.set("maxUV", 0.5f, 1.0f);
  // srcRGB of a transparent pixel is black, not a division by zero.
  expect_near(program.run({{{0.25f, 0.5f, 0, 0}}, {{0.75f, 0.5f, 0, 0}}, {{-1, 0.5f, 0, 0}}}),
              {{0.5f, 0.5f, 1, 0}, {0, 0, 0, 0}, {0.5f, 0.5f, 1, 0}}, kTolerance, "srcPM / srcRGB");
}

TEST_F(FieldsTest, MaskAtInEveryScopeAndSource) {
  // Premultiplied input pixels, one per case; the luma key sits at 0.12.
  const std::vector<Vec4> pixels = {
      {0.8f, 0.8f, 0.8f, 1},        // bright
      {0.05f, 0.05f, 0.05f, 1},     // dark
      {0.06f, 0.06f, 0.06f, 0.5f},  // straight luma exactly at the key
      {0, 0, 0, 0},                 // transparent
      {0.1f, 0.1f, 0.1f, 0.2f},     // faint but bright once made straight
  };
  const int n = static_cast<int>(pixels.size());
  Texture input(n, 1, pixels, false);
  LibraryProgram program("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(maskAt(a.xy)); }");
  ASSERT_EQ(program.error(), "");
  program.bind("inputTexture", input);
  const float key = 0.12f;
  program.set("Luma_Key", key);
  std::vector<Inputs> cases;
  for (int k = 0; k < n; ++k) cases.push_back({{(k + 0.5f) / n, 0.5f, 0, 0}});

  enum Expect { kOne, kAlpha, kLumaKey };
  struct Row {
    float scope, source;
    Expect expect;
  };
  // Sources round to the nearest option: 0.4 is the alpha, 0.7 and 1.4 the luma key.
  const Row rows[] = {{0, 0, kOne},      {0, 1, kOne},     {0.4f, 1, kOne},     {1, 0, kAlpha},
                      {1, 0.4f, kAlpha}, {1, 1, kLumaKey}, {1, 0.7f, kLumaKey}, {1, 1.4f, kLumaKey}};
  for (const Row& row : rows) {
    program.set("Scope", row.scope);
    program.set("Mask_Source", row.source);
    std::vector<Vec4> want;
    for (const Vec4& p : pixels) {
      float m = 1.0f;
      if (row.expect == kAlpha) m = p[3];
      if (row.expect == kLumaKey) {
        const float straight = p[3] > 1e-4f ? p[0] / p[3] : 0.0f;  // grey pixels: one channel is the luma
        m = p[3] >= 1e-4f ? shaderlib_test::ref::smoothstep(key - 0.04f, key + 0.04f, straight) : 0.0f;
      }
      want.push_back({m, m, m, m});
    }
    expect_near(program.run(cases), want, kTolerance,
                "Scope " + std::to_string(row.scope) + ", Mask_Source " + std::to_string(row.source));
  }
}

TEST_F(FieldsTest, FieldGradIsACentralDifferenceOverOneAndAHalfTexels) {
  // 8 x 8 field of arbitrary values. Points on texel corners put every tap on a texel centre
  // across and halfway between two rows along, so filtering adds no rounding of its own.
  constexpr int kSize = 8;
  std::vector<Vec4> texels(kSize * kSize);
  uint32_t seed = 12345;
  for (Vec4& t : texels) {
    for (float& c : t) {
      seed = seed * 1664525u + 1013904223u;
      c = static_cast<float>(seed >> 8) / 16777216.0f;
    }
  }
  auto at = [&](int x, int y, int ch) { return texels[y * kSize + x][ch]; };
  Texture field(kSize, kSize, texels, true);
  LibraryProgram program(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(fieldGrad(a.xy, int(a.z)), 0.0, 0.0); }");
  ASSERT_EQ(program.error(), "");
  program.bind("maskField", field);
  program.set("fieldTexel", 1.0f / kSize, 1.0f / kSize);

  std::vector<Inputs> cases;
  std::vector<Vec4> want;
  const float two_e = 2.0f * 1.5f / kSize;
  for (auto [i, j] : {std::pair{4, 4}, std::pair{3, 5}, std::pair{2, 2}}) {
    for (int ch = 0; ch < 4; ++ch) {
      cases.push_back({{float(i) / kSize, float(j) / kSize, float(ch), 0}});
      const float dx =
          0.5f * (at(i + 1, j - 1, ch) + at(i + 1, j, ch)) - 0.5f * (at(i - 2, j - 1, ch) + at(i - 2, j, ch));
      const float dy =
          0.5f * (at(i - 1, j + 1, ch) + at(i, j + 1, ch)) - 0.5f * (at(i - 1, j - 2, ch) + at(i, j - 2, ch));
      want.push_back({dx / two_e, dy / two_e, 0, 0});
    }
  }
  expect_near(program.run(cases), want, 1e-4f, "fieldGrad");
}

}  // namespace
}  // namespace shaderlib_test
