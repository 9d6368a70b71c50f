/*
 * These tests check the three program assemblers. For the main program they check the switch block
 * that opens the text, the order of the safe-math block, the common library, the extension
 * library, the effect and the wrapper, and the renaming of main and i_uv inside the effect only.
 * For the pre-pass and state programs they check that i_uv is kept, the effect's main is set aside
 * and a call to the effect's entry function is added. The marker comments in kEffect mark the
 * effect's part of the assembled text. Positions of each piece are compared to prove their order.
 */
#include "framework/assembly/effect_programs.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/assembly/safe_math_rewrite.h"
#include "framework/shaders/library.h"

namespace {

using framework::ProgramExtension;
using framework::ProgramSwitches;

// Counts overlapping hits too, because each search restarts one character after the last hit, not
// after its end. For example, "aa" counts 2 times in "aaa".
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Two mains (only the first is the effect's), i_uv inside a longer name, and a call to rewrite.
const char* const kEffect =
    "// effect begins\n"
    "uniform vec2 i_uv2;\n"
    "vec4 fxPre(vec2 uv) { return vec4(pow(uv.x, 2.0)); }\n"
    "vec4 fxState(vec2 uv) { return vec4(uv, 0.0, 1.0); }\n"
    "void main() { fragColor = texture(inputTexture, i_uv + i_uv2); }\n"
    "void main() {}\n"
    "// effect ends\n";

// A layer's extension: a library piece, a switch and a last step.
const ProgramExtension kExtension{"// extension library\nfloat extensionValue() { return pow(2.0, 0.5); }\n",
                                  "FX_TEST_LAYER", "    fragColor = vec4(extensionValue());\n"};

// The effect's part of an assembled text.
std::string effect_part(const std::string& text) {
  // Takes the text from the begin marker up to, but not including, the end marker. If either
  // marker is missing it gives an empty string, so every later find fails instead of matching
  // elsewhere.
  const size_t begin = text.find("// effect begins");
  const size_t end = text.find("// effect ends");
  return begin == std::string::npos || end == std::string::npos ? "" : text.substr(begin, end - begin);
}

// The three ProgramSwitches fields map, in order, to FX_GENERIC_INERTIA, FX_MAKE_3D and
// FX_MOTION_REVEAL. An extension switch adds one more define set to 1 after those three.
TEST(ProgramText, SwitchBlockOpensTheMainProgram) {
  struct Row {
    ProgramSwitches switches;
    ProgramExtension extension;
    const char* block;
  };
  const Row table[] = {
      {{false, false, false}, {}, "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 0\n"},
      {{true, false, true}, {}, "#define FX_GENERIC_INERTIA 1\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 1\n"},
      {{false, true, false},
       kExtension,
       "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 1\n#define FX_MOTION_REVEAL 0\n#define FX_TEST_LAYER 1\n"},
      // A library alone brings no switch.
      {{false, false, false},
       {kExtension.library, "", ""},
       "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 0\n"},
  };
  // These declarations follow the switch block directly in every row, including the inertia ones
  // when inertia is off.
  const std::string declarations =
      "vec2 fxUV;\nvec2 fxUV0;\nuniform sampler2D revealField;\nuniform sampler2D inertiaField;\nuniform float "
      "fxInertiaPre;\n";
  for (const Row& row : table) {
    const std::string text = framework::main_program_text(kEffect, row.switches, row.extension);
    // rfind with start position 0 can only match at 0, so this is a starts-with check.
    EXPECT_EQ(text.rfind(std::string(row.block) + declarations, 0), 0u) << row.block;
  }
}

TEST(ProgramText, MainProgramPiecesInOrder) {
  const std::string text = framework::main_program_text(kEffect, {true, true, true}, kExtension);
  // The safe-math block comes verbatim (it must call the built-ins), everything after it rewritten.
  const size_t safe_math = text.find(framework::safe_math_block());
  // The common library and the extension library are looked up in rewritten form. Finding them
  // proves they pass through safe_math_rewrite.
  const size_t library = text.find(framework::safe_math_rewrite(framework::common_library()));
  const size_t extension = text.find(framework::safe_math_rewrite(kExtension.library));
  const size_t effect = text.find("// effect begins");
  ASSERT_NE(safe_math, std::string::npos);
  ASSERT_NE(library, std::string::npos);
  ASSERT_NE(extension, std::string::npos);
  EXPECT_LT(text.find("uniform float fxInertiaPre;"), safe_math);
  EXPECT_LT(safe_math, library);
  // The extension library starts right where the rewritten common library ends, with nothing
  // between them.
  EXPECT_EQ(extension, library + framework::safe_math_rewrite(framework::common_library()).size());
  EXPECT_LT(extension, effect);
  // The banner sits at the same offset it has in the unrewritten library. So the rewrite changes
  // nothing before the banner, and no earlier piece contains it.
  EXPECT_EQ(text.find("TarnFX common"), library + framework::common_library().find("TarnFX common"));
  // The wrapper ends the text, the extension's step last in its main, under the extension's switch.
  std::string wrapper = framework::main_wrapper();
  // Builds the expected wrapper. The extension's step, wrapped in #if of its switch, goes before
  // the wrapper's last closing brace, making it the final statement of its main.
  wrapper.insert(wrapper.rfind('}'), "#if FX_TEST_LAYER\n    fragColor = vec4(extensionValue());\n#endif\n");
  const std::string rewritten = framework::safe_math_rewrite(wrapper);
  ASSERT_GE(text.size(), rewritten.size());
  EXPECT_EQ(text.substr(text.size() - rewritten.size()), rewritten);
  // The wrapper begins after the effect's begin marker, so it follows the effect.
  EXPECT_GT(text.size() - rewritten.size(), effect);
  // Without an extension the wrapper is the framework's own.
  const std::string plain = framework::main_program_text(kEffect, {true, true, true});
  const std::string own = framework::safe_math_rewrite(framework::main_wrapper());
  EXPECT_EQ(plain.substr(plain.size() - own.size()), own);
  // kEffect never contains the word "extension", so any hit would have to come from an extension
  // piece.
  EXPECT_EQ(plain.find("extension"), std::string::npos);
}

TEST(ProgramText, MainProgramRenamesTheEffectOnly) {
  // Default switches are used. Only the renaming is checked here.
  const std::string text = framework::main_program_text(kEffect, {});
  const std::string effect = effect_part(text);
  // Only the first main becomes fxMainTarn; i_uv is replaced everywhere in the effect, also
  // inside i_uv2; the rewrite reaches the effect's calls.
  EXPECT_EQ(count(effect, "void fxMainTarn()"), 1u);
  // The second main keeps its name. The renamed one comes first, so the effect's own entry is the
  // first main.
  EXPECT_EQ(count(effect, "void main()"), 1u);
  EXPECT_LT(effect.find("void fxMainTarn()"), effect.find("void main()"));
  // i_uv is replaced as plain text, so i_uv2 becomes fxUV2.
  EXPECT_NE(effect.find("texture(inputTexture, fxUV + fxUV2)"), std::string::npos);
  EXPECT_NE(effect.find("uniform vec2 fxUV2;"), std::string::npos);
  EXPECT_EQ(effect.find("i_uv"), std::string::npos);
  EXPECT_NE(effect.find("fxPow(uv.x, 2.0)"), std::string::npos);
  // The wrapper's own i_uv stays.
  EXPECT_NE(text.find("vec2 uv0 = i_uv / maxUV;"), std::string::npos);
}

// Only the exact form "main()" is renamed, so main(void) stays as written.
TEST(ProgramText, EffectWithoutPlainMainKeepsIt) {
  const std::string effect_text = "// effect begins\nvoid main(void) {}\n// effect ends\n";
  const std::string effect = effect_part(framework::main_program_text(effect_text, {}));
  EXPECT_EQ(effect.find("fxMainTarn"), std::string::npos);
  EXPECT_NE(effect.find("void main(void)"), std::string::npos);
}

TEST(ProgramText, SidePrograms) {
  struct Row {
    std::string text;
    const char* head;
    const char* entry;
  };
  const Row table[] = {
      {framework::pre_pass_program_text(kEffect, kExtension), "#define FX_PRE 1\n", "fxPre(i_uv / maxUV)"},
      {framework::state_program_text(kEffect, kExtension), "#define FX_STATE 1\n", "fxState(i_uv / maxUV)"},
  };
  for (const Row& row : table) {
    const std::string declarations = "vec2 fxUV;\nvec2 fxUV0;\nuniform sampler2D revealField;\n";
    // Each side program opens with its own define and the shorter declaration list without the
    // inertia ones. The safe-math block follows right after.
    EXPECT_EQ(row.text.rfind(row.head + declarations + framework::safe_math_block(), 0), 0u) << row.head;
    // The extension's library follows the common library; its switch and step stay out.
    const size_t library = row.text.find(framework::safe_math_rewrite(framework::common_library()));
    ASSERT_NE(library, std::string::npos);
    EXPECT_EQ(row.text.find(framework::safe_math_rewrite(kExtension.library)),
              library + framework::safe_math_rewrite(framework::common_library()).size());
    EXPECT_EQ(row.text.find("FX_TEST_LAYER"), std::string::npos);
    // The other switches stay undefined; i_uv is left alone; the effect's main is set aside.
    EXPECT_EQ(row.text.find("FX_GENERIC_INERTIA"), std::string::npos);
    EXPECT_EQ(row.text.find("inertiaField"), std::string::npos);
    const std::string effect = effect_part(row.text);
    EXPECT_NE(effect.find("texture(inputTexture, i_uv + i_uv2)"), std::string::npos);
    EXPECT_NE(effect.find("uniform vec2 i_uv2;"), std::string::npos);
    // Exactly one main, the first, is renamed to fxUnusedMainTarn.
    EXPECT_EQ(count(effect, "void fxUnusedMainTarn()"), 1u);
    EXPECT_NE(effect.find("fxPow(uv.x, 2.0)"), std::string::npos);
    EXPECT_EQ(row.text.find("fxMainTarn"), std::string::npos);
    // The call to the entry function is placed after the effect ends, with uv computed from i_uv /
    // maxUV.
    EXPECT_GT(row.text.find(row.entry), row.text.find("// effect ends"));
  }
  // Without an extension, the pre-pass text carries the bound pair from -65000 to 65000. The state
  // text carries the pair from 0 to 65000.
  EXPECT_NE(framework::pre_pass_program_text(kEffect).find("vec4(-65000.0), vec4(65000.0)"), std::string::npos);
  EXPECT_NE(framework::state_program_text(kEffect).find("vec4(0.0), vec4(65000.0)"), std::string::npos);
}

TEST(ShaderLibrary, OpensWithTheBanner) {
  const std::string& library = framework::common_library();
  ASSERT_FALSE(library.empty());
  EXPECT_EQ(library.rfind("// ", 0), 0u);
  // The second newline ends the second line, so the banner must appear within the first two lines.
  EXPECT_LT(library.find("TarnFX common"), library.find('\n', library.find('\n') + 1));
  EXPECT_NE(library.find("vec4 make3DPM("), std::string::npos);
}

}  // namespace
