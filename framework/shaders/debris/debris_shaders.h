// The debris programs as GLSL texts, embedded at build time. All three run on the framework's
// pass vertex program, which hands the quad's uv over unscaled.
#pragma once

#include <string>

namespace framework {

const std::string& debris_simulation_text();
const std::string& debris_atlas_text();
const std::string& debris_drawing_text();

}  // namespace framework
