// The fixed-function state that changes what a full-screen pass writes, set to GL's defaults for the
// length of one plugin call and put back as the host left it. Hosts leave blending, scissor boxes,
// masks and culling on; every pass of ours draws opaque full-screen triangles and expects none.
#pragma once

#include <array>

#include "gl/gl.h"

namespace ffgl {

// Switches a pass never wants on; their GL defaults are off.
inline constexpr std::array<GLenum, 21> kSwitchesOff = {
    GL_SCISSOR_TEST,
    GL_CULL_FACE,
    GL_DEPTH_TEST,
    GL_STENCIL_TEST,
    GL_FRAMEBUFFER_SRGB,
    GL_COLOR_LOGIC_OP,
    GL_POLYGON_SMOOTH,
    GL_RASTERIZER_DISCARD,
    GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SAMPLE_ALPHA_TO_ONE,
    GL_SAMPLE_COVERAGE,
    GL_SAMPLE_MASK,
    GL_SAMPLE_SHADING,
    // Our vertex stages write no clip distance, so an enabled one would clip by an undefined value.
    GL_CLIP_DISTANCE0,
    GL_CLIP_DISTANCE1,
    GL_CLIP_DISTANCE2,
    GL_CLIP_DISTANCE3,
    GL_CLIP_DISTANCE4,
    GL_CLIP_DISTANCE5,
    GL_CLIP_DISTANCE6,
    GL_CLIP_DISTANCE7,
};
// Switches whose GL default is on.
inline constexpr std::array<GLenum, 2> kSwitchesOn = {GL_DITHER, GL_MULTISAMPLE};
// Units whose sampler objects are unbound, so our textures' own filtering and wrapping apply.
inline constexpr GLuint kSamplerUnits = 16;

class ScopedDrawState {
 public:
  ScopedDrawState();
  ~ScopedDrawState();
  ScopedDrawState(const ScopedDrawState&) = delete;
  ScopedDrawState& operator=(const ScopedDrawState&) = delete;

 private:
  std::array<GLboolean, kSwitchesOff.size()> off_{};
  std::array<GLboolean, kSwitchesOn.size()> on_{};
  // Blending and the colour mask of draw buffer 0, the only one our passes write.
  GLboolean blend_ = GL_FALSE;
  GLboolean colourMask_[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  GLint polygonMode_[2] = {GL_FILL, GL_FILL};
  std::array<GLint, kSamplerUnits> samplers_{};
};

}  // namespace ffgl
