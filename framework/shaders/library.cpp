/*
 * Hands out the shared GLSL texts, each built once on first call and kept for the process.
 */
#include "framework/shaders/library.h"

#include <iterator>

#include "framework/shaders/glsl_parts.h"
#include "kCommonParts.inc"

extern const unsigned char tv_fx_safe_math[];
extern const unsigned char tv_fx_main_wrapper[];
extern const unsigned char tv_fx_pre_main[];
extern const unsigned char tv_fx_state_main[];

namespace framework {

namespace {

// Reads the embedded bytes up to their first zero byte.
std::string text_of(const unsigned char* bytes) { return reinterpret_cast<const char*>(bytes); }

}  // namespace

const std::string& safe_math_block() {
  static const std::string text = text_of(tv_fx_safe_math);
  return text;
}

const std::string& common_library() {
  // kCommonParts lists the library's parts in order, and join_parts separates them by blank lines.
  static const std::string text = join_parts(kCommonParts, std::size(kCommonParts));
  return text;
}

const std::string& main_wrapper() {
  static const std::string text = text_of(tv_fx_main_wrapper);
  return text;
}

const std::string& pre_pass_main() {
  static const std::string text = text_of(tv_fx_pre_main);
  return text;
}

const std::string& state_main() {
  static const std::string text = text_of(tv_fx_state_main);
  return text;
}

}  // namespace framework
