#include "face/face_shader.h"

#include "face_shader_parts.inc"

namespace face {

namespace {

std::string concatenate_parts() {
  std::string text;
  for (const unsigned char* part : kFaceShaderParts) {
    text += reinterpret_cast<const char*>(part);
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += '\n';
  }
  return text;
}

}  // namespace

const std::string& face_effect_text() {
  static const std::string text = concatenate_parts();
  return text;
}

}  // namespace face
