// The draw state of one plugin call: GL's defaults inside, the host's settings back afterwards.
#include "ffgl/draw_state.h"

#include <gtest/gtest.h>

#include "tests/support/gl_test.h"

namespace {

using DrawState = tv_test::GLTest;

// A snapshot of everything the draw state is expected to reset: one enable flag for each name in
// kSwitchesOff and kSwitchesOn, and one sampler binding for each unit below kSamplerUnits.
struct Settings {
  std::array<GLboolean, ffgl::kSwitchesOff.size()> off{};
  std::array<GLboolean, ffgl::kSwitchesOn.size()> on{};
  GLboolean blend = GL_FALSE;
  std::array<GLboolean, 4> mask{};
  GLint polygonMode[2] = {0, 0};
  std::array<GLint, ffgl::kSamplerUnits> samplers{};
  GLint activeTexture = 0;

  bool operator==(const Settings& o) const {
    return off == o.off && on == o.on && blend == o.blend && mask == o.mask && polygonMode[0] == o.polygonMode[0] &&
           samplers == o.samplers && activeTexture == o.activeTexture;
  }
};

// Sampler bindings can only be read for the active unit, so each unit is made active in turn, and
// the unit saved first is restored at the end; reading therefore leaves the state it compares
// unchanged.
Settings read_settings() {
  Settings s;
  for (size_t i = 0; i < s.off.size(); ++i) s.off[i] = glIsEnabled(ffgl::kSwitchesOff[i]);
  for (size_t i = 0; i < s.on.size(); ++i) s.on[i] = glIsEnabled(ffgl::kSwitchesOn[i]);
  s.blend = glIsEnabled(GL_BLEND);
  glGetBooleanv(GL_COLOR_WRITEMASK, s.mask.data());
  glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
  for (GLuint unit = 0; unit < ffgl::kSamplerUnits; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_SAMPLER_BINDING, &s.samplers[unit]);
  }
  glActiveTexture(static_cast<GLenum>(s.activeTexture));
  return s;
}

TEST_F(DrawState, GivesGLsDefaultsInsideAndTheHostsSettingsBackAfter) {
  // GL's defaults, read before the test changes anything.
  const Settings defaults = read_settings();
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  // Every setting is moved away from its default, so a draw state that left any one of them alone
  // would fail the comparison inside.
  for (GLenum name : ffgl::kSwitchesOff) glEnable(name);
  for (GLenum name : ffgl::kSwitchesOn) glDisable(name);
  glEnable(GL_BLEND);
  glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  // Two separate units are bound, so restoring a single unit would not be enough.
  glBindSampler(3, sampler);
  glBindSampler(15, sampler);
  glActiveTexture(GL_TEXTURE7);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const Settings host = read_settings();
  // This guard matters: if the host's settings matched the defaults, both checks below would pass
  // without proving anything.
  ASSERT_FALSE(host == defaults);
  {
    ffgl::ScopedDrawState state;
    Settings inside = read_settings();
    // The draw state keeps the host's active unit, so that one field is taken from the defaults
    // before the whole snapshot is compared.
    inside.activeTexture = defaults.activeTexture;  // the active unit is the host's, not a default
    EXPECT_TRUE(inside == defaults);
    EXPECT_EQ(read_settings().activeTexture, GL_TEXTURE7);
  }
  // The destructor must bring back every one of the host's settings.
  EXPECT_TRUE(read_settings() == host);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Each setting goes back to GL's default, and the sampler is deleted.
  for (GLenum name : ffgl::kSwitchesOff) glDisable(name);
  for (GLenum name : ffgl::kSwitchesOn) glEnable(name);
  glDisable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glBindSampler(3, 0);
  glBindSampler(15, 0);
  glActiveTexture(GL_TEXTURE0);
  glDeleteSamplers(1, &sampler);
}

}  // namespace
