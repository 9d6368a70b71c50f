// Whole assembled programs compile and link: every switch combination of the main program, with
// and without a layer's extension, and the pre-pass and state programs, behind the host layer's
// header.
#include <gtest/gtest.h>

#include "framework/assembly/effect_programs.h"
#include "tests/support/gl_test.h"
#include "tests/support/library_program.h"

namespace shaderlib_test {
namespace {

// Uses i_uv (renamed only in the main program), the library and both side entry points.
const char* const kEffect = R"(
vec4 fxPre(vec2 uv) { return vec4(hash22(floor(uv * 8.0)), vnoise(uv * 3.0), 1.0); }
vec4 fxState(vec2 uv) { return stateAt(uv) * 0.9 + vec4(snoise(vec3(uv, time))); }
void main() {
    vec2 uv = i_uv / maxUV;
    vec4 fx = outPM(grad4(fbm2(uv * 4.0), vec3(0.0), hex(0xFF8000), vec3(1.0), vec3(0.2)), maskAt(uv));
    fragColor = safePM(over(fx, vol3DPM(srcPM(uv), uv, 0.5)));
}
)";

// A library function the effect may call, a uniform, and a last step using both.
const framework::ProgramExtension kExtension{
    "uniform float layerGain;\nvec4 layerTint(vec4 c, vec2 uv) { return c * layerGain + vec4(uv, 0.0, 0.0); }\n",
    "FX_TEST_LAYER", "    fragColor = layerTint(fragColor, uv0);\n"};

class ProgramLinkTest : public tv_test::GLTest {};

TEST_F(ProgramLinkTest, MainProgramLinksWithEverySwitchCombination) {
  for (int bits = 0; bits < 16; ++bits) {
    framework::ProgramSwitches switches{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    const framework::ProgramExtension extension = (bits & 8) != 0 ? kExtension : framework::ProgramExtension{};
    EXPECT_EQ(link_error(with_host_header(framework::main_program_text(kEffect, switches, extension))), "")
        << "switch bits " << bits;
  }
}

TEST_F(ProgramLinkTest, PrePassAndStateProgramsLink) {
  for (const framework::ProgramExtension& extension : {framework::ProgramExtension{}, kExtension}) {
    EXPECT_EQ(link_error(with_host_header(framework::pre_pass_program_text(kEffect, extension))), "");
    EXPECT_EQ(link_error(with_host_header(framework::state_program_text(kEffect, extension))), "");
  }
}

TEST_F(ProgramLinkTest, MissingEntryPointFailsToLink) {
  // No fxState in the effect: the state program must not build (setupGL then fails).
  const std::string effect = "void main() { fragColor = vec4(1.0); }\n";
  EXPECT_NE(link_error(with_host_header(framework::state_program_text(effect))), "");
}

}  // namespace
}  // namespace shaderlib_test
