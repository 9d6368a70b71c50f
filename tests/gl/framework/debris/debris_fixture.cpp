/*
 * Sets up a debris state, a screen quad and an output target at kW by kH, and gives each test
 * helpers that feed fields and a picture in, write and read single pieces, and run one step. The
 * helpers put, piece and stages all go through the stage set chosen by state_.current, so a read
 * taken after step sees what that step left current. The field and physics textures belong to the
 * fixture: person and nobody delete and replace them, and TearDown frees them together with the
 * state, the target and the quad.
 */
#include "tests/gl/framework/debris/debris_fixture.h"

#include <cmath>

#include "ffgl/scoped_bindings.h"

namespace debris_test {

using pipeline_test::smoothstep;

// Stage 0 holds position and velocity, stage 1 holds life and gravity, stage 2 holds size and then
// 10, 0, 1, and stage 3 holds z; the remaining slots are zero, so a seeded piece is not flagged as
// just born.
Piece seeded(float x, float y, float vx, float vy, float gravity, float size, float z, float life) {
  return {Vec4{x, y, vx, vy}, Vec4{life, gravity, 0, 0}, Vec4{size, 10, 0, 1}, Vec4{z, 0, 0, 0}};
}

void DebrisTest::SetUp() {
  GLTest::SetUp();
  ASSERT_TRUE(quad_.initialise());
  ASSERT_TRUE(framework::debris::debris_prepare(state_, kW, kH));
  ASSERT_TRUE(framework::pipeline::create_target(out_, kW, kH, framework::pipeline::kTable));
  // Every test starts with empty fields and a transparent picture, so only what the test itself
  // sets up can cause births or colour.
  nobody();
}

void DebrisTest::TearDown() {
  framework::debris::release_debris(state_);
  framework::pipeline::free_target(out_);
  glDeleteTextures(1, &field_);
  glDeleteTextures(1, &phys_);
  quad_.release();
}

void DebrisTest::person(float cx, float cy, float r, float vx, float vy) {
  Grid mask(kW, kH), motion(kW, kH), picture(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // Sampling at texel centres and scaling the x distance by kAspect makes r a radius in
      // heights and the disc round: with 96 by 54, r = 0.25 spans 0.25 / 1.78, about 0.14, of the
      // width.
      const float u = (x + 0.5f) / kW, v = (y + 0.5f) / kH;
      const float d = std::hypot((u - cx) * kAspect, v - cy);
      const float hard = d < r ? 1.0f : 0.0f;
      const float small = 1 - smoothstep(r - 0.02f, r + 0.02f, d);
      const float wide = 1 - smoothstep(r - 0.1f, r + 0.1f, d);
      mask.at(x, y) = {hard, small, wide, 0.5f};
      // Motion reaches 0.15 past the disc and the picture 0.03 past it, so the physics field
      // covers the soft outline that the mask spreads around the edge.
      if (d < r + 0.15f) motion.at(x, y) = {vx, vy, 0, 0};
      if (d < r + 0.03f) picture.at(x, y) = {0.6f, 0.5f, 0.4f, 1};
    }
  }
  // The old textures are deleted before they are replaced; on the first call the names are 0,
  // which glDeleteTextures ignores.
  glDeleteTextures(1, &field_);
  glDeleteTextures(1, &phys_);
  field_ = pipeline_test::make_texture(mask);
  phys_ = pipeline_test::make_texture(motion);
  pipeline_test::upload(state_.outputTarget(), picture);
}

void DebrisTest::nobody() {
  glDeleteTextures(1, &field_);
  glDeleteTextures(1, &phys_);
  field_ = pipeline_test::make_texture(Grid(kW, kH));
  phys_ = pipeline_test::make_texture(Grid(kW, kH));
  pipeline_test::upload(state_.outputTarget(), Grid(kW, kH));
}

// Piece i is texel (i, 0) of each of the four stage textures of the current set.
void DebrisTest::put(int i, const Piece& p) {
  for (int s = 0; s < 4; ++s) {
    const framework::pipeline::RenderTarget& stage = state_.stages[state_.current][s];
    // The scoped binding leaves the host's active unit in place, so unit 0 is made active by hand
    // for the upload and the previous unit is put back afterwards.
    ffgl::ScopedTextureBinding bound(0, stage.texture);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, i, 0, 1, 1, GL_RGBA, GL_FLOAT, p[s].data());
    glActiveTexture(static_cast<GLenum>(unit));
  }
}

std::array<Grid, 4> DebrisTest::stages() {
  return {pipeline_test::read_back(state_.stages[state_.current][0]),
          pipeline_test::read_back(state_.stages[state_.current][1]),
          pipeline_test::read_back(state_.stages[state_.current][2]),
          pipeline_test::read_back(state_.stages[state_.current][3])};
}

// All four stages are read back in full just to pick column i of row 0.
Piece DebrisTest::piece(int i) {
  const std::array<Grid, 4> all = stages();
  return {all[0].at(i, 0), all[1].at(i, 0), all[2].at(i, 0), all[3].at(i, 0)};
}

// The fixture's own textures override whatever the caller set, and the mask field also serves as
// the motion texture.
void DebrisTest::step(framework::debris::StepInputs in) {
  in.fieldTex = field_;
  in.physTex = phys_;
  in.motionTex = field_;
  // Both bindings are scoped, so the test's framebuffer and viewport are back once the step
  // returns.
  ffgl::ScopedFBOBinding bound(out_.framebuffer);
  ffgl::ScopedViewport view(0, 0, out_.width, out_.height);
  framework::debris::debris_step(state_, in, quad_);
}

framework::debris::StepInputs inputs_for(int row, float dt, float amount) {
  framework::debris::StepInputs in;
  in.row = row;
  in.dt = dt;
  in.amount = amount;
  return in;
}

}  // namespace debris_test
