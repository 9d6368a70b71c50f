// The framework's pass programs as GLSL texts, embedded at build time.
#pragma once

#include <string>

namespace framework {

enum class Pass { Mask, Blur, Smoothing, Stabiliser, Motion, Reveal, Physics, Inertia, HistoryCopy, Copy };

// Vertex program of every pass: position through, `uv` = the quad's uv unscaled.
const std::string& pass_vertex_text();
// A whole fragment program: the shared opening (version, uv, fragColor, luma) and the pass.
const std::string& pass_fragment_text(Pass pass);

}  // namespace framework
