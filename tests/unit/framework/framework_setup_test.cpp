// setupEffect: which framework parameters follow the effect's, their defaults, the switches the
// effect chose, the silent display names, the program texts it keeps, and reading values by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/probe_effect.h"

namespace {

using fxparams_test::index_of;
using fxparams_test::ProbeEffect;
using fxparams_test::ProbeSetup;

std::vector<std::string> names_from(const FXBase& effect, ffgl::FFUInt32 first) {
  std::vector<std::string> names;
  for (ffgl::FFUInt32 i = first; i < effect.paramCount(); ++i) names.push_back(effect.paramRecord(i)->name);
  return names;
}

bool has_line(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

TEST(FrameworkSetup, MotionAnd3DParametersFollowTheEffectsChoice) {
  const std::vector<std::string> always = {"Debris",  "Collide", "Ground",      "Material", "Edge_Smooth",
                                           "Inertia", "Scope",   "Mask_Source", "Luma_Key", "Render_Scale"};
  const std::vector<std::string> motion = {"Motion_Mode", "Motion", "Motion_Sens", "Motion_Decay"};
  struct Case {
    bool motionFields, make3D;
  };
  for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << "motion " << c.motionFields << ", make3D " << c.make3D);
    ProbeSetup setup;
    setup.motionFields = c.motionFields;
    setup.make3D = c.make3D;
    const ProbeEffect effect(setup);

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
  }
}

TEST(FrameworkSetup, DefaultsAndRanges) {
  const ProbeEffect effect;
  struct Case {
    const char* name;
    float value, min, max;
    size_t elements;
  };
  const Case cases[] = {{"Motion_Mode", 0, 0, 1, 2},    {"Motion", 1, 0, 1, 0},
                        {"Motion_Sens", 0.6f, 0, 1, 0}, {"Motion_Decay", 0.92f, 0, 0.99f, 0},
                        {"Debris", 0.35f, 0, 1, 0},     {"Collide", 1, 0, 1, 0},
                        {"Ground", 1, 0, 1, 0},         {"Material", 0, 0, 1, 12},
                        {"Edge_Smooth", 0.8f, 0, 1, 0}, {"Inertia", 1, 0, 2, 0},
                        {"Luma_Key", 0.12f, 0, 1, 0},   {"Render_Scale", 0, 0, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ffgl::ParamRecord* record = effect.paramRecord(index_of(effect, c.name));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->defaultValue, c.value);
    EXPECT_EQ(record->min, c.min);
    EXPECT_EQ(record->max, c.max);
    EXPECT_EQ(record->elements.size(), c.elements);
    EXPECT_EQ(effect.paramValue(c.name), c.value);
  }
  EXPECT_EQ(effect.paramRecord(index_of(effect, "Material"))->elements[11].name, "Digital");
  EXPECT_EQ(effect.paramRecord(index_of(effect, "Mask_Source"))->elements[0].name, "Alpha (Kelvane)");
}

TEST(FrameworkSetup, MaskDefaultsChooseScopeAndMaskSource) {
  struct Case {
    int maskDefaults;
    float scope, maskSource;
  };
  for (const Case c : {Case{1, 1, 1}, Case{2, 0, 0}, Case{0, 1, 0}, Case{3, 1, 0}, Case{-1, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << "maskDefaults " << c.maskDefaults);
    ProbeSetup setup;
    setup.maskDefaults = c.maskDefaults;
    const ProbeEffect effect(setup);
    EXPECT_EQ(effect.paramRecord(index_of(effect, "Scope"))->defaultValue, c.scope);
    EXPECT_EQ(effect.paramRecord(index_of(effect, "Mask_Source"))->defaultValue, c.maskSource);
    EXPECT_EQ(effect.paramValue("Scope", -1), c.scope);
    EXPECT_EQ(effect.paramValue("Mask_Source", -1), c.maskSource);
  }
}

TEST(FrameworkSetup, MaterialPresetIsClampedToTheTenPresets) {
  struct Case {
    int preset, kept;
  };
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
  for (int bits = 0; bits < 4; ++bits) {
    ProbeSetup setup;
    setup.text =
        "vec4 fxPre(vec2 uv) { return vec4(i_uv2, uv); }\nvec4 fxState(vec2 uv) { return vec4(uv, 0.0, 1.0); }\n"
        "vec2 i_uv2 = vec2(0.0);\nvoid main() { fragColor = vec4(i_uv, 0.0, 1.0); }\n";
    setup.prePass = bits & 1;
    setup.state = bits & 2;
    const ProbeEffect effect(setup);
    SCOPED_TRACE(testing::Message() << "pre-pass " << setup.prePass << ", state " << setup.state);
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

TEST(FrameworkSetup, ValuesAreReadBackByName) {
  ProbeEffect effect;
  const ffgl::FFUInt32 spacing = index_of(effect, "Card_Spacing");
  EXPECT_TRUE(effect.hasParam("Card_Spacing"));
  EXPECT_FALSE(effect.hasParam("Card"));
  EXPECT_EQ(effect.paramValue("Nothing", 7.0f), 7.0f);
  EXPECT_EQ(effect.optionIndex("Nothing", 7), 7);
  EXPECT_EQ(effect.paramText("Card_Spacing"), "");
  EXPECT_EQ(effect.optionIndex("Render_Scale"), 0);

  // Rounded to the nearest whole number, halves away from zero (values stay inside 0..40).
  struct Case {
    float value;
    long index;
  };
  for (const Case c : {Case{2.5f, 3}, Case{2.49f, 2}, Case{0.5f, 1}, Case{39.6f, 40}}) {
    ASSERT_EQ(effect.setFloatParameter(spacing, c.value), ffgl::FF_SUCCESS);
    EXPECT_EQ(effect.paramValue("Card_Spacing"), c.value);
    EXPECT_EQ(effect.optionIndex("Card_Spacing"), c.index) << c.value;
  }
}

}  // namespace
