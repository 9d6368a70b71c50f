/*
 * Builds the GLSL of the framework's passes: one shared vertex text and, for each Pass, the common
 * header followed by that pass's body. All ten fragment texts are built together on the first
 * request.
 */
#include "framework/shaders/passes/passes.h"

#include <array>

#include "framework/shaders/glsl_parts.h"

extern const unsigned char tv_fx_pass_pass_vertex[];
extern const unsigned char tv_fx_pass_pass_header[];
extern const unsigned char tv_fx_pass_mask[];
extern const unsigned char tv_fx_pass_blur[];
extern const unsigned char tv_fx_pass_smoothing[];
extern const unsigned char tv_fx_pass_stabiliser[];
extern const unsigned char tv_fx_pass_motion[];
extern const unsigned char tv_fx_pass_reveal[];
extern const unsigned char tv_fx_pass_physics[];
extern const unsigned char tv_fx_pass_inertia[];
extern const unsigned char tv_fx_pass_history_copy[];
extern const unsigned char tv_fx_pass_copy[];

namespace framework {

namespace {

std::string text_of(const unsigned char* bytes) { return reinterpret_cast<const char*>(bytes); }

// In the order of Pass.
const unsigned char* const kBodies[] = {
    tv_fx_pass_mask,   tv_fx_pass_blur,    tv_fx_pass_smoothing, tv_fx_pass_stabiliser,   tv_fx_pass_motion,
    tv_fx_pass_reveal, tv_fx_pass_physics, tv_fx_pass_inertia,   tv_fx_pass_history_copy, tv_fx_pass_copy,
};
constexpr size_t kPassCount = sizeof kBodies / sizeof kBodies[0];
// Adding a Pass without its body, or a body without its Pass, stops the build here.
static_assert(kPassCount == static_cast<size_t>(Pass::Copy) + 1, "one body per pass");

}  // namespace

const std::string& pass_vertex_text() {
  static const std::string text = text_of(tv_fx_pass_pass_vertex);
  return text;
}

const std::string& pass_fragment_text(Pass pass) {
  static const std::array<std::string, kPassCount> texts = [] {
    std::array<std::string, kPassCount> out;
    // join_parts ends the header with a blank line, so the body starts on a line of its own.
    for (size_t i = 0; i < kPassCount; ++i) out[i] = join_parts({tv_fx_pass_pass_header}) + text_of(kBodies[i]);
    return out;
  }();
  // The enum's position is the index: Pass::Motion reads texts[4].
  return texts[static_cast<size_t>(pass)];
}

}  // namespace framework
