// A synthetic frame with two faces at known places, rendered through Face's main program with
// the per-face uniforms set directly (no detector), the Eye Clone table from the real pre-pass and
// a small label atlas. Grain is off so frames repeat.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gl/gl.h"
#include "tests/support/face_program.h"

namespace face_styles_test {

using face_test::Vec4;

constexpr int kWidth = 320, kHeight = 180;
constexpr float kAspect = static_cast<float>(kWidth) / kHeight;

struct SceneFace {
  Vec4 box;   // uv, padded
  Vec4 info;  // alpha, identity, confidence, age
  Vec4 eyes;  // uv
  Vec4 nm;    // nose, mouth in uv
};

// Face A, large, left of centre; face B, smaller and slightly rolled, right of it.
std::vector<SceneFace> two_faces();

// The input texel (straight colour with an alpha pattern, stored premultiplied), rows bottom first.
std::array<float, 4> input_pm(int x, int y);

// Pixels with uv x >= 0.8 and uv y <= 0.25: out of reach of both faces for every style but Eye Clone.
bool far_from_faces(int x, int y);

// Face's main program text with each `from` replaced by its `to`; empty when one is not found, so
// a variant of a program that no longer holds the line fails to compile instead of passing.
std::string main_text_with(const std::vector<std::array<std::string, 2>>& replacements);

// P of the centre of pixel column x and row y.
inline float Px_of(int x) { return (x + 0.5f) / kWidth * kAspect; }
inline float Py_of(int y) { return (y + 0.5f) / kHeight; }

// Straight input colour under P (nearest texel, clamped to the picture).
std::array<float, 3> input_rgb_at(float Px, float Py);

// Pixels where the two images differ by more than tolerance in some channel.
int mismatches(const std::vector<Vec4>& a, const std::vector<Vec4>& b, float tolerance);

class StyleScene {
 public:
  // text: Face's main program, or a variant of it.
  explicit StyleScene(const std::string& text);
  StyleScene();
  ~StyleScene();
  StyleScene(const StyleScene&) = delete;
  StyleScene& operator=(const StyleScene&) = delete;
  const std::string& error() const { return program_.error(); }
  face_test::FaceProgram& program() { return program_; }

  void faces(const std::vector<SceneFace>& faces, int count);
  void faces(const std::vector<SceneFace>& faces) { this->faces(faces, static_cast<int>(faces.size())); }
  void card_offsets(const std::vector<std::array<float, 2>>& offsets);
  // Lays out the Eye Clone table with the pre-pass for this Clone_Rate and time; returns it.
  std::vector<Vec4> clone_table(float clone_rate, float time);
  std::vector<Vec4> draw() { return program_.draw(kWidth, kHeight); }

 private:
  face_test::FaceProgram program_;
  GLuint preTexture_ = 0;
};

inline const Vec4& at(const std::vector<Vec4>& image, int x, int y) {
  return image[static_cast<size_t>(y) * kWidth + x];
}

}  // namespace face_styles_test
