// A GL fixture for the debris step: its state prepared at a small output size, a synthetic person
// (a disc) in the mask, physics and picture, and pieces written and read texel by texel.
#pragma once

#include <array>

#include "ffgl/quad.h"
#include "framework/debris/debris.h"
#include "tests/support/gl_test.h"
#include "tests/support/grid.h"

namespace debris_test {

using pipeline_test::Grid;
using pipeline_test::Vec4;

// The four stages of one piece.
using Piece = std::array<Vec4, 4>;

// A piece alive with the given position, velocity and gravity, everything else quiet.
Piece seeded(float x, float y, float vx, float vy, float gravity, float size = 0.02f, float z = 0, float life = 1);

class DebrisTest : public tv_test::GLTest {
 protected:
  static constexpr int kW = 96, kH = 54;  // output; the fields share its aspect
  static constexpr float kAspect = static_cast<float>(kW) / kH;

  void SetUp() override;
  void TearDown() override;

  // A person: a disc of radius r (in heights) around (cx, cy) in the mask field (r hard, g and b
  // soft with b = 0.5 on the outline), moving at `velocity` uv/s in the physics field, painted
  // opaque into the effect's picture.
  void person(float cx, float cy, float r, float vx, float vy);
  // No person: empty fields and a transparent picture.
  void nobody();

  void put(int i, const Piece& piece);
  Piece piece(int i);
  // Every piece's stage texels at once.
  std::array<Grid, 4> stages();

  // One step drawing into `out` (the output size unless given).
  void step(framework::debris::StepInputs in);

  framework::debris::DebrisState state_;
  ffgl::FFGLScreenQuad quad_;
  framework::pipeline::RenderTarget out_;
  GLuint field_ = 0, phys_ = 0;
};

// Inputs with the textures of the fixture and a material row; no births unless amount is set.
framework::debris::StepInputs inputs_for(int row, float dt = 1.0f / 60, float amount = 0);

}  // namespace debris_test
