// Whether a texture name the host hands over can be sampled as ours: hosts pass deleted names, names
// never made, 3D textures and 0, and binding any of those as a 2D texture raises a GL error.
#pragma once

#include "gl/gl.h"

namespace ffgl {

// True for a 2D texture of the current context with a level-0 image. A valid texture leaves every
// piece of GL state as it was, the error flags included. A texture of another kind is told by a
// refused bind; that raises GL_INVALID_OPERATION, so then the error flags are drained (the host's
// own pending errors with ours: GL cannot tell them apart) and none is left.
bool is_live_2d_texture(GLuint name);

}  // namespace ffgl
