/*
 * Holds the fixed vertex text and the pieces a fragment text is assembled from;
 * complete_fragment_text joins them in order.
 */
#include "ffgl/program_text.h"

namespace ffgl {

namespace {

// Plugin looks up these uniform names for its standard locations, so renaming one here leaves that
// uniform unset.
constexpr const char* kFragmentHeader = R"(#version 410 core
out vec4 fragColor;
uniform vec2 resolution;
uniform float time;
uniform float deltaTime;
uniform int frame;
uniform float bpm;
uniform float phase;
)";

}  // namespace

const char* const kEffectInputDeclarations = R"(in vec2 i_uv;
uniform sampler2D inputTexture;
)";

const char* const kVertexText = R"(#version 410 core
uniform vec2 maxUV;
layout(location = 0) in vec4 vPosition;
layout(location = 1) in vec2 vUV;
out vec2 i_uv;
void main() {
  gl_Position = vPosition;
  i_uv = vUV * maxUV;
}
)";

std::string complete_fragment_text(const std::string& inputDeclarations,
                                   const std::vector<std::unique_ptr<ffgl::Param>>& params,
                                   const std::string& effectText) {
  std::string text = kFragmentHeader;
  text += inputDeclarations;
  for (const auto& param : params) text += param->uniformDeclaration();
  text += effectText;
  return text;
}

}  // namespace ffgl
