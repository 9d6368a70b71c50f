/*
 * Concatenates embedded GLSL parts into one program text.
 */
#include "framework/shaders/glsl_parts.h"

namespace framework {

std::string join_parts(const unsigned char* const* parts, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += reinterpret_cast<const char*>(parts[i]);
    // A part that already ends in a line break gets no second one before the blank line.
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += '\n';
  }
  return text;
}

std::string join_parts(std::initializer_list<const unsigned char*> parts) {
  return join_parts(parts.begin(), parts.size());
}

}  // namespace framework
