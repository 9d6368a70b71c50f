// The texts the layer wraps around an effect's own fragment text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ffgl/param.h"

namespace ffgl {

// Version line, output and standard uniforms; then inputDeclarations (an effect's i_uv and
// inputTexture), one uniform line per parameter in declaration order, and the effect's text.
std::string complete_fragment_text(const std::string& inputDeclarations,
                                   const std::vector<std::unique_ptr<ffgl::Param>>& params,
                                   const std::string& effectText);

// Declarations an effect with one input adds to the fragment header.
extern const char* const kEffectInputDeclarations;

// Passes the quad's position through and hands the fragment program i_uv = vUV * maxUV.
extern const char* const kVertexText;

}  // namespace ffgl
