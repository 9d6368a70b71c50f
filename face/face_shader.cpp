#include "face/face_shader.h"

#include <iterator>

#include "framework/shaders/glsl_parts.h"
#include "kFaceShaderParts.inc"

namespace face {

const std::string& face_effect_text() {
  static const std::string text = framework::join_parts(kFaceShaderParts, std::size(kFaceShaderParts));
  return text;
}

}  // namespace face
