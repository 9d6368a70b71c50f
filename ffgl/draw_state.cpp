/*
 * ScopedDrawState saves the GL state the plugin's passes depend on and sets it to known values for
 * the length of a scope. It turns the kSwitchesOff switches off and the kSwitchesOn switches on.
 * It resets blending and the colour mask on draw buffer 0 and makes polygons fill. It unbinds the
 * sampler objects on the first kSamplerUnits units, so textures sample with their own parameters.
 * The destructor puts back every value it saved.
 */
#include "ffgl/draw_state.h"

#include <cstddef>

namespace ffgl {
namespace {

void set_switch(GLenum name, GLboolean on) {
  if (on) {
    glEnable(name);
  } else {
    glDisable(name);
  }
}

}  // namespace

ScopedDrawState::ScopedDrawState() {
  for (std::size_t i = 0; i < kSwitchesOff.size(); ++i) {
    off_[i] = glIsEnabled(kSwitchesOff[i]);
    if (off_[i]) glDisable(kSwitchesOff[i]);
  }
  for (std::size_t i = 0; i < kSwitchesOn.size(); ++i) {
    on_[i] = glIsEnabled(kSwitchesOn[i]);
    if (!on_[i]) glEnable(kSwitchesOn[i]);
  }
  // Only draw buffer 0 is saved and changed; the indexed calls leave the blend and mask of other
  // buffers alone.
  blend_ = glIsEnabledi(GL_BLEND, 0);
  glDisablei(GL_BLEND, 0);
  glGetBooleani_v(GL_COLOR_WRITEMASK, 0, colourMask_);
  glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glGetIntegerv(GL_POLYGON_MODE, polygonMode_);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

  // The sampler binding can only be read for the active unit.
  GLint active = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  for (GLuint unit = 0; unit < kSamplerUnits; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_SAMPLER_BINDING, &samplers_[unit]);
    if (samplers_[unit] != 0) glBindSampler(unit, 0);
  }
  // The host's active unit is restored after the loop, since reading each unit's binding required
  // switching to it.
  glActiveTexture(static_cast<GLenum>(active));
}

ScopedDrawState::~ScopedDrawState() {
  // Set whichever way they were, so a pass that forgot to put one back cannot leak it to the host.
  for (std::size_t i = 0; i < kSwitchesOff.size(); ++i) set_switch(kSwitchesOff[i], off_[i]);
  for (std::size_t i = 0; i < kSwitchesOn.size(); ++i) set_switch(kSwitchesOn[i], on_[i]);
  if (blend_) {
    glEnablei(GL_BLEND, 0);
  } else {
    glDisablei(GL_BLEND, 0);
  }
  glColorMaski(0, colourMask_[0], colourMask_[1], colourMask_[2], colourMask_[3]);
  glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode_[0]));
  for (GLuint unit = 0; unit < kSamplerUnits; ++unit) {
    if (samplers_[unit] != 0) glBindSampler(unit, static_cast<GLuint>(samplers_[unit]));
  }
}

}  // namespace ffgl
