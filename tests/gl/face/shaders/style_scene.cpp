/*
 * Builds a synthetic two-face frame and runs Face's main program over it. The constructor compiles
 * the given text, uploads the generated input as a premultiplied RGBA8 texture and a four-texel
 * label strip, and fixes resolution, Grain and card offsets. faces() then fills the per-face
 * uniform arrays, and clone_table() renders the pre-pass into a float texture that the main
 * program samples. input_pm is the one source of input colour, so the test helpers compare output
 * against exactly what the texture holds. If compilation fails the constructor stops early and
 * error() reports it.
 */
#include "tests/gl/face/shaders/style_scene.h"

#include <algorithm>
#include <cmath>

#include "face/face.h"
#include "gl/gl.h"

namespace face_styles_test {

namespace {

// Texture unit for the pre-pass table, apart from unit 0 (input) and unit 7 (label).
constexpr int kPreUnit = 9;

// Always returns 24 entries, zero past the faces given; faces beyond 24 are dropped. For example,
// two faces fill entries 0 and 1 and leave 2 to 23 zero.
std::vector<face_test::Vec4> column(const std::vector<SceneFace>& faces, Vec4 SceneFace::*field) {
  std::vector<Vec4> values(24, Vec4{0, 0, 0, 0});
  for (size_t i = 0; i < faces.size() && i < values.size(); ++i) values[i] = faces[i].*field;
  return values;
}

}  // namespace

std::vector<SceneFace> two_faces() {
  return {
      {{0.10f, 0.45f, 0.22f, 0.66f},
       {1.0f, 1, 0.87f, 0.5f},
       {0.136f, 0.58f, 0.184f, 0.58f},
       {0.16f, 0.53f, 0.16f, 0.49f}},
      {{0.42f, 0.50f, 0.50f, 0.64f},
       {0.8f, 2, 0.6f, 1.2f},
       {0.444f, 0.593f, 0.476f, 0.60f},
       {0.46f, 0.565f, 0.46f, 0.535f}},
  };
}

std::array<float, 4> input_pm(int x, int y) {
  // Red repeats every 64 columns: x = 100 gives 36/63.
  const float r = static_cast<float>(x % 64) / 63.0f, g = static_cast<float>(y) / (kHeight - 1);
  const float b = 0.5f + 0.5f * std::sin(x * 0.05f + y * 0.08f);
  // Mostly opaque, with a translucent and a transparent stripe.
  const float a = (x / 8) % 9 == 4 ? 0.5f : (x / 8) % 9 == 7 ? 0.0f : 1.0f;
  // Rounding to steps of 1/255 makes each value equal the byte the constructor stores, so
  // comparisons need no allowance for quantisation; colour is multiplied by alpha before rounding.
  auto q = [](float v) { return std::round(v * 255.0f) / 255.0f; };
  return {q(r * a), q(g * a), q(b * a), q(a)};
}

std::array<float, 3> input_rgb_at(float Px, float Py) {
  // P's x spans 0 to kAspect, so Px = kAspect / 2 maps to column 160; clamping gives points
  // outside the picture the edge texel.
  const int x = std::clamp(static_cast<int>(std::floor(Px / kAspect * kWidth)), 0, kWidth - 1);
  const int y = std::clamp(static_cast<int>(std::floor(Py * kHeight)), 0, kHeight - 1);
  const auto p = input_pm(x, y);
  // A transparent texel has no straight colour, so black is returned instead of dividing by zero.
  if (p[3] <= 1e-4f) return {0, 0, 0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

// Counts pixels, not channels: the break stops at the first channel over tolerance. b needs at
// least as many entries as a.
int mismatches(const std::vector<Vec4>& a, const std::vector<Vec4>& b, float tolerance) {
  int n = 0;
  for (size_t p = 0; p < a.size(); ++p) {
    for (int ch = 0; ch < 4; ++ch) {
      if (std::abs(a[p][ch] - b[p][ch]) > tolerance) {
        ++n;
        break;
      }
    }
  }
  return n;
}

// Tests pixel centres, so this holds for x >= 256 (256.5/320 is above 0.8) and y <= 44 (44.5/180
// is below 0.25).
bool far_from_faces(int x, int y) { return (x + 0.5f) / kWidth >= 0.8f && (y + 0.5f) / kHeight <= 0.25f; }

// Replacements apply in order, each to the first occurrence only, in the text as already changed.
std::string main_text_with(const std::vector<std::array<std::string, 2>>& replacements) {
  std::string text = Face().mainProgramText();
  for (const auto& r : replacements) {
    const size_t at = text.find(r[0]);
    if (at == std::string::npos) return {};
    text.replace(at, r[0].size(), r[1]);
  }
  return text;
}

StyleScene::StyleScene() : StyleScene(Face().mainProgramText()) {}

StyleScene::StyleScene(const std::string& text) : program_(text) {
  // A failed compile leaves the scene without textures or uniforms.
  if (!program_.error().empty()) return;
  std::vector<std::array<unsigned char, 4>> texels;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto p = input_pm(x, y);
      texels.push_back(
          {static_cast<unsigned char>(std::lround(p[0] * 255)), static_cast<unsigned char>(std::lround(p[1] * 255)),
           static_cast<unsigned char>(std::lround(p[2] * 255)), static_cast<unsigned char>(std::lround(p[3] * 255))});
    }
  }
  program_.texture("inputTexture", 0, kWidth, kHeight, texels);
  // A label of two ink columns and two gaps.
  program_.texture("labelTex", 7, 4, 1, {{255, 0, 0, 255}, {0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 0, 255}});
  // Every face's label uses the whole label texture.
  program_.set_vec4s("labelUV", std::vector<Vec4>(24, Vec4{0, 0, 1, 1}));
  program_.set("resolution", static_cast<float>(kWidth), static_cast<float>(kHeight));
  // With Grain off, repeated draws of the same settings match.
  program_.param("Grain", 0);
  card_offsets({});
}

StyleScene::~StyleScene() {
  if (preTexture_) glDeleteTextures(1, &preTexture_);
}

void StyleScene::faces(const std::vector<SceneFace>& faces, int count) {
  program_.set_vec4s("faceBox", column(faces, &SceneFace::box));
  program_.set_vec4s("faceInfo", column(faces, &SceneFace::info));
  program_.set_vec4s("faceEyes", column(faces, &SceneFace::eyes));
  program_.set_vec4s("faceNM", column(faces, &SceneFace::nm));
  // count is passed as given, so it may differ from faces.size().
  program_.set_int("faceCount", count);
}

void StyleScene::card_offsets(const std::vector<std::array<float, 2>>& offsets) {
  std::vector<float> values(48, 0.0f);
  for (size_t i = 0; i < offsets.size() && i < 24; ++i) {
    values[2 * i] = offsets[i][0];
    values[2 * i + 1] = offsets[i][1];
  }
  // This also resets faceCount to 0, so faces() must come after any card_offsets call.
  program_.set_int("faceCount", 0);  // makes the program current
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  // The offsets go through raw GL as an array of 24 vec2 values.
  glUniform2fv(glGetUniformLocation(static_cast<GLuint>(current), "cardOff"), 24, values.data());
}

std::vector<Vec4> StyleScene::clone_table(float clone_rate, float time) {
  face_test::FaceProgram pre(Face().prePassProgramText());
  pre.set("resolution", static_cast<float>(kWidth), static_cast<float>(kHeight));
  pre.param("Clone_Rate", clone_rate);
  pre.set("time", time);
  const std::vector<Vec4> table = pre.draw(40, 24);
  // The texture is created once and reused by later calls.
  if (!preTexture_) glGenTextures(1, &preTexture_);
  glActiveTexture(GL_TEXTURE0 + kPreUnit);
  glBindTexture(GL_TEXTURE_2D, preTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 40, 24, 0, GL_RGBA, GL_FLOAT, table.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Restores unit 0 as active so later texture calls do not rebind unit 9.
  glActiveTexture(GL_TEXTURE0);
  program_.set_int("preTex", kPreUnit);
  // The main program gets the same Clone_Rate and time as the table it reads.
  program_.param("Clone_Rate", clone_rate);
  program_.set("time", time);
  return table;
}

}  // namespace face_styles_test
