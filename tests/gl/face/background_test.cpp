// Surveillance and Crowd Color with Grain 0 and no faces, rendered through the plugin as a host
// drives it: the background is the input tinted (palette ramp or contrasty grey), mixed by Tint,
// with every second screen row darkened by Scanlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "face/face.h"
#include "face/layout/styles.h"
#include "tests/support/gl_test.h"
#include "tests/support/host_harness.h"

namespace {

using namespace ffgl;
using Rgb = std::array<float, 3>;
using face::Style;

// An 8 x 4 input whose rows all repeat kRow, so pixel (x, y) differs from its neighbours in y only
// by scanline parity.
constexpr int kWidth = 8, kHeight = 4;
// The seventh texel has alpha 128, which exercises the premultiplied path in background(); every
// other texel is opaque.
const std::array<std::array<unsigned char, 4>, kWidth> kRow = {{{0, 0, 0, 255},
                                                                {255, 255, 255, 255},
                                                                {128, 64, 32, 255},
                                                                {30, 200, 90, 255},
                                                                {200, 30, 60, 255},
                                                                {90, 90, 90, 255},
                                                                {60, 40, 20, 128},
                                                                {10, 250, 10, 255}}};

// Tint dark and tint light of each palette.
const std::array<std::array<int, 2>, 4> kTints = {
    {{0x080606, 0xd8cccc}, {0x001405, 0x6aff8a}, {0x00101a, 0x7fe8ff}, {0x0a0a0a, 0xf0f0f0}}};

// Unpacks 0xRRGGBB into three 0..1 floats, e.g. 0xff8000 gives {1, 128/255 ≈ 0.502, 0}.
Rgb hex(int h) { return {((h >> 16) & 255) / 255.0f, ((h >> 8) & 255) / 255.0f, (h & 255) / 255.0f}; }

float mix(float a, float b, float t) { return a + (b - a) * t; }

// The premultiplied colour the style draws for one input texel on screen row y.
std::array<float, 4> background(const std::array<unsigned char, 4>& texel, Style style, int palette, float tint,
                                float scanlines, int y) {
  // The input is read as premultiplied, so the colour is divided by alpha before tinting; this
  // needs alpha above zero, and kRow's lowest is 128.
  const float a = texel[3] / 255.0f;
  Rgb rgb;
  for (int c = 0; c < 3; ++c) rgb[c] = (texel[c] / 255.0f) / a;
  // Rec. 601 luma weights.
  const float L = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
  const Rgb dark = hex(kTints[palette][0]), light = hex(kTints[palette][1]);
  std::array<float, 4> out{};
  for (int c = 0; c < 3; ++c) {
    // Crowd Color stretches luma into a grey about 0.5 (L = 0.8 gives 0.875). Other styles walk
    // the palette ramp from dark to light at L * 1.1, so any luma above about 0.91 reaches the
    // light end.
    const float tinted = style == Style::crowdColor ? std::clamp((L - 0.5f) * 1.25f + 0.5f, 0.0f, 1.0f)
                                                    : mix(dark[c], light[c], std::clamp(L * 1.1f, 0.0f, 1.0f));
    // Tint 0 keeps the input colour, and tint 1 gives the tinted value alone.
    float col = mix(rgb[c], tinted, tint);
    // Odd rows lose up to a quarter of their brightness: scanlines 0.4 multiplies by 0.9.
    if (y % 2 == 1) col *= 1.0f - scanlines * 0.25f;
    // Premultiplies again, to match what the target holds.
    out[c] = col * a;
  }
  out[3] = a;
  return out;
}

// Registers Face under the id "FACE" for API 2.1; the factory makes a new Face for each instance.
PluginDescription face_description() {
  PluginDescription d;
  d.info.APIMajorVersion = 2;
  d.info.APIMinorVersion = 1;
  std::memcpy(d.info.PluginUniqueID, "FACE", 4);
  d.factory = [] { return std::unique_ptr<CFFGLPlugin>(new Face); };
  return d;
}

class FaceBackground : public tv_test::GLTest {};

TEST_F(FaceBackground, MatchesTheTintRampAndScanLinesAtEveryPixel) {
  Dispatcher dispatcher(face_description());
  ASSERT_EQ(dispatcher.call(FF_INITIALISE_V2, mixed_uint(0), nullptr).PointerValue, nullptr);
  std::vector<std::array<unsigned char, 4>> texels;
  // Appends kRow once for each of the kHeight rows.
  for (int y = 0; y < kHeight; ++y) texels.insert(texels.end(), kRow.begin(), kRow.end());
  const GLuint input = tv_test::make_input_texture(kWidth, kHeight, texels);
  tv_test::TestHost host{dispatcher, {kWidth, kHeight, kWidth, kHeight, input}};
  tv_test::FloatTarget target(kWidth, kHeight);
  const FFInstanceID id = host.instantiate(kWidth, kHeight);
  ASSERT_NE(id, nullptr);

  // Host indices: Style 0, Palette 1, Tint 2, Scanlines 12, Grain 13.
  auto set = [&](FFUInt32 index, float value) {
    SetParameterStruct s{index, mixed_float(value)};
    ASSERT_EQ(dispatcher.call(FF_SET_PARAMETER, mixed_pointer(&s), id).UIntValue, FF_SUCCESS);
  };
  set(13, 0.0f);
  constexpr Style kSurveillance = Style::surveillance, kCrowd = Style::crowdColor;
  struct Case {
    Style style;
    int palette;
    float tint, scanlines;
  };
  // Surveillance is run with all four palettes, and tint and scanlines range from 0 to 1.
  const Case cases[] = {{kSurveillance, 0, 1.0f, 0.4f},  {kSurveillance, 1, 0.5f, 1.0f}, {kSurveillance, 2, 1.0f, 0.0f},
                        {kSurveillance, 3, 0.25f, 0.4f}, {kCrowd, 0, 1.0f, 0.4f},        {kCrowd, 2, 0.6f, 1.0f},
                        {kCrowd, 3, 0.0f, 0.7f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << face::kStyles[face::style_index(c.style)].name << ", palette " << c.palette
                                    << ", tint " << c.tint << ", scanlines " << c.scanlines);
    set(0, static_cast<float>(face::style_index(c.style)));
    set(1, static_cast<float>(c.palette));
    set(2, c.tint);
    set(12, c.scanlines);
    // Clears the target to grey first, so any pixel the plugin leaves unwritten fails the
    // comparison.
    target.clear(0.5f);
    ASSERT_EQ(host.process(id, target), FF_SUCCESS);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // The target row y decides the scanline parity expected for this pixel.
        const std::array<float, 4> want = background(kRow[x], c.style, c.palette, c.tint, c.scanlines, y);
        const std::array<float, 4> got = target.pixel(x, y);
        for (int ch = 0; ch < 4; ++ch)
          EXPECT_NEAR(got[ch], want[ch], 1e-4f) << "pixel " << x << "," << y << " channel " << ch;
      }
    }
  }
  EXPECT_EQ(host.deinstantiate(id), FF_SUCCESS);
  // Unbinds the framebuffer before deleting the input texture and deinitialising the plugin.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteTextures(1, &input);
  EXPECT_TRUE(dispatcher.call(FF_DEINITIALISE, mixed_uint(0), nullptr).PointerValue == nullptr);
}

}  // namespace
