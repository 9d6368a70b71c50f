// setupEffect: which framework parameters follow the effect's, their defaults and where each id
// landed, the switches the effect chose, the silent display names, the program texts it keeps,
// and reading values by index.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/probe_effect.h"

namespace {

using framework::Param;
using fxparams_test::index_of;
using fxparams_test::ProbeEffect;
using fxparams_test::ProbeSetup;

// Collects the parameter names from index first to the end, in index order.
std::vector<std::string> names_from(const FXBase& effect, ffgl::FFUInt32 first) {
  std::vector<std::string> names;
  for (ffgl::FFUInt32 i = first; i < effect.paramCount(); ++i) names.push_back(effect.paramRecord(i)->name);
  return names;
}

// Requires the newline after the line, so "X 1" does not match a "X 10" line. The start of the
// line is not checked.
bool has_line(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

TEST(FrameworkSetup, MotionAnd3DParametersFollowTheEffectsChoice) {
  const std::vector<std::string> always = {"Debris",  "Collide", "Ground",      "Material", "Edge_Smooth",
                                           "Inertia", "Scope",   "Mask_Source", "Luma_Key", "Render_Scale"};
  const std::vector<std::string> motion = {"Motion_Mode", "Motion", "Motion_Sens", "Motion_Decay"};
  struct Case {
    bool motionFields, make3D;
  };
  // The four cases cover every combination of the two choices.
  for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << "motion " << c.motionFields << ", make3D " << c.make3D);
    ProbeSetup setup;
    setup.motionFields = c.motionFields;
    setup.make3D = c.make3D;
    const ProbeEffect effect(setup);

    // Index 0 holds the effect's own parameter, so names_from starts at 1. The expected order is
    // the motion group, then Studio_3D, then the parameters that are always present.
    std::vector<std::string> want;
    if (c.motionFields) want = motion;
    if (c.make3D) want.push_back("Studio_3D");
    want.insert(want.end(), always.begin(), always.end());
    EXPECT_EQ(names_from(effect, 1), want);

    EXPECT_EQ(effect.config.motionFields, c.motionFields);
    EXPECT_EQ(effect.make3D, c.make3D);
    EXPECT_TRUE(
        has_line(effect.mainProgramText(), std::string("#define FX_MOTION_REVEAL ") + (c.motionFields ? "1" : "0")));
    EXPECT_TRUE(has_line(effect.mainProgramText(), std::string("#define FX_MAKE_3D ") + (c.make3D ? "1" : "0")));

    // Every id sits where its name does; those left out have no index.
    for (size_t i = 0; i < static_cast<size_t>(Param::count); ++i) {
      const auto id = static_cast<Param>(i);
      const std::string name = framework::param_definition(id).name;
      const bool declared = std::find(want.begin(), want.end(), name) != want.end();
      EXPECT_EQ(effect.paramIndex(id), declared ? index_of(effect, name) : framework::kUndeclared) << name;
    }
  }
}

TEST(FrameworkSetup, DefaultsAndRanges) {
  const ProbeEffect effect;
  struct Case {
    Param id;
    float value, min, max;
    size_t elements;
  };
  // elements counts an option list's entries, and 0 means a plain value. For example, motionMode
  // has 2 options, material 12 and renderScale 4.
  const Case cases[] = {{Param::motionMode, 0, 0, 1, 2},    {Param::motion, 1, 0, 1, 0},
                        {Param::motionSens, 0.6f, 0, 1, 0}, {Param::motionDecay, 0.92f, 0, 0.99f, 0},
                        {Param::debris, 0.35f, 0, 1, 0},    {Param::collide, 1, 0, 1, 0},
                        {Param::ground, 1, 0, 1, 0},        {Param::material, 0, 0, 1, 12},
                        {Param::edgeSmooth, 0.8f, 0, 1, 0}, {Param::inertia, 1, 0, 2, 0},
                        {Param::lumaKey, 0.12f, 0, 1, 0},   {Param::renderScale, 0, 0, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(framework::param_definition(c.id).name);
    const ffgl::ParamRecord* record = effect.paramRecord(effect.paramIndex(c.id));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, framework::param_definition(c.id).name);
    // Exact float comparison works because each default is stored as given, not computed.
    EXPECT_EQ(record->defaultValue, c.value);
    EXPECT_EQ(record->min, c.min);
    EXPECT_EQ(record->max, c.max);
    EXPECT_EQ(record->elements.size(), c.elements);
    // Before any set, the read value equals the default.
    EXPECT_EQ(effect.paramValue(effect.paramIndex(c.id)), c.value);
  }
  EXPECT_EQ(effect.paramRecord(effect.paramIndex(Param::material))->elements[11].name, "Digital");
  EXPECT_EQ(effect.paramRecord(effect.paramIndex(Param::maskSource))->elements[0].name, "Alpha (Kelvane)");
}

TEST(FrameworkSetup, MaskDefaultsChooseScopeAndMaskSource) {
  struct Case {
    int maskDefaults;
    float scope, maskSource;
  };
  // maskDefaults 1 turns both on and 2 turns both off. Any other value, including 0, 3 and -1,
  // gives Scope 1 and Mask_Source 0.
  for (const Case c : {Case{1, 1, 1}, Case{2, 0, 0}, Case{0, 1, 0}, Case{3, 1, 0}, Case{-1, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << "maskDefaults " << c.maskDefaults);
    ProbeSetup setup;
    setup.maskDefaults = c.maskDefaults;
    const ProbeEffect effect(setup);
    EXPECT_EQ(effect.paramRecord(index_of(effect, "Scope"))->defaultValue, c.scope);
    EXPECT_EQ(effect.paramRecord(index_of(effect, "Mask_Source"))->defaultValue, c.maskSource);
    // The fallback -1 never appears, because both ids are declared.
    EXPECT_EQ(effect.paramValue(effect.paramIndex(Param::scope), -1), c.scope);
    EXPECT_EQ(effect.paramValue(effect.paramIndex(Param::maskSource), -1), c.maskSource);
  }
}

TEST(FrameworkSetup, MaterialPresetIsClampedToTheTenPresets) {
  struct Case {
    int preset, kept;
  };
  // The preset is clamped to 0..9: -3 gives 0 and 12 gives 9.
  for (const Case c : {Case{-3, 0}, Case{0, 0}, Case{6, 6}, Case{9, 9}, Case{12, 9}}) {
    ProbeSetup setup;
    setup.preset = c.preset;
    EXPECT_EQ(ProbeEffect(setup).autoMaterialPreset, c.kept) << "preset " << c.preset;
  }
}

TEST(FrameworkSetup, GenericInertiaIsTheEffectsChoiceWhateverItsTextSays) {
  struct Case {
    const char* text;
    bool generic;
  };
  // Each text appears with both choices. A text that mentions inertia or calls bodyVel does not
  // change the outcome.
  const Case cases[] = {
      {"void main() { fragColor = vec4(1.0); }\n", true},
      {"void main() { fragColor = vec4(1.0); }\n", false},
      {"// inertia handled here\nvoid main() { fragColor = vec4(bodyVel(vec2(0.5)), 0.0, 1.0); }\n", true},
      {"// inertia handled here\nvoid main() { fragColor = vec4(bodyVel(vec2(0.5)), 0.0, 1.0); }\n", false},
  };
  for (const Case& c : cases) {
    ProbeSetup setup;
    setup.text = c.text;
    setup.genericInertia = c.generic;
    const ProbeEffect effect(setup);
    EXPECT_EQ(effect.config.genericInertia, c.generic) << c.text;
    EXPECT_TRUE(
        has_line(effect.mainProgramText(), std::string("#define FX_GENERIC_INERTIA ") + (c.generic ? "1" : "0")));
  }
}

// Each display name is the name with underscores turned into spaces. These are set without queuing
// events, so nothing is pending.
TEST(FrameworkSetup, EveryParameterIsShownWithSpacesWithoutTellingTheHost) {
  ProbeSetup setup;
  setup.make3D = true;
  const ProbeEffect effect(setup);
  EXPECT_EQ(effect.pendingParamEventCount(), 0u);
  for (ffgl::FFUInt32 i = 0; i < effect.paramCount(); ++i) {
    const ffgl::ParamRecord* record = effect.paramRecord(i);
    std::string shown = record->name;
    for (char& c : shown) c = c == '_' ? ' ' : c;
    EXPECT_EQ(record->displayName, shown);
  }
  EXPECT_EQ(effect.paramRecord(0)->name, "Card_Spacing");
  EXPECT_EQ(effect.paramRecord(0)->displayName, "Card Spacing");
  EXPECT_EQ(effect.paramRecord(index_of(effect, "Studio_3D"))->displayName, "Studio 3D");
}

TEST(FrameworkSetup, SideProgramsAreAssembledOnlyWhenSwitchedOn) {
  // Bit 1 switches on the pre-pass and bit 2 the state program, covering all four combinations.
  for (int bits = 0; bits < 4; ++bits) {
    ProbeSetup setup;
    setup.text =
        "vec4 fxPre(vec2 uv) { return vec4(i_uv2, uv); }\nvec4 fxState(vec2 uv) { return vec4(uv, 0.0, 1.0); }\n"
        "vec2 i_uv2 = vec2(0.0);\nvoid main() { fragColor = vec4(i_uv, 0.0, 1.0); }\n";
    setup.prePass = bits & 1;
    setup.state = bits & 2;
    const ProbeEffect effect(setup);
    SCOPED_TRACE(testing::Message() << "pre-pass " << setup.prePass << ", state " << setup.state);
    // The main program renames i_uv2 to fxUV2. The side texts checked below keep i_uv2.
    EXPECT_NE(effect.mainProgramText().find("fxUV2"), std::string::npos);
    EXPECT_EQ(effect.prePassProgramText().empty(), !setup.prePass);
    EXPECT_EQ(effect.stateProgramText().empty(), !setup.state);
    for (const std::string* side : {&effect.prePassProgramText(), &effect.stateProgramText()}) {
      if (side->empty()) continue;
      EXPECT_NE(side->find("i_uv2"), std::string::npos);
      EXPECT_EQ(side->find("fxUV2"), std::string::npos);
    }
    if (setup.prePass) {
      EXPECT_EQ(effect.prePassProgramText().rfind("#define FX_PRE 1\n", 0), 0u);
    }
    if (setup.state) {
      EXPECT_EQ(effect.stateProgramText().rfind("#define FX_STATE 1\n", 0), 0u);
    }
  }
}

TEST(FrameworkSetup, ValuesAreReadBackByIndex) {
  ProbeEffect effect;
  const ffgl::FFUInt32 spacing = effect.findParam("Card_Spacing");
  EXPECT_EQ(spacing, 0u);
  // Lookup matches whole names only, so the prefix "Card" is not found.
  EXPECT_EQ(effect.findParam("Card"), framework::kUndeclared);
  // An undeclared index returns the given fallback from both readers.
  EXPECT_EQ(effect.paramValue(framework::kUndeclared, 7.0f), 7.0f);
  EXPECT_EQ(effect.optionIndex(framework::kUndeclared, 7), 7);
  EXPECT_EQ(effect.paramText(spacing), "");
  // Render_Scale's default of 0 reads as option 0.
  EXPECT_EQ(effect.optionIndex(effect.paramIndex(Param::renderScale)), 0);

  // Rounded to the nearest whole number, halves away from zero (values stay inside 0..40).
  struct Case {
    float value;
    long index;
  };
  // The stored value stays unrounded, and only optionIndex rounds it. For example, 2.5 gives 3,
  // 2.49 gives 2, 0.5 gives 1 and 39.6 gives 40.
  for (const Case c : {Case{2.5f, 3}, Case{2.49f, 2}, Case{0.5f, 1}, Case{39.6f, 40}}) {
    ASSERT_EQ(effect.setFloatParameter(spacing, c.value), ffgl::FF_SUCCESS);
    EXPECT_EQ(effect.paramValue(spacing), c.value);
    EXPECT_EQ(effect.optionIndex(spacing), c.index) << c.value;
  }
}

}  // namespace
