// Face's construction: its 39 parameters first, the brand and framework settings it asks for,
// where every id of the three tables landed, and the rules by which the CPU side reads values back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "face/face.h"
#include "face/face_shader.h"
#include "face/layout/styles.h"
#include "framework/pipeline/effect_uniforms.h"
#include "tests/support/probe_effect.h"
#include "text/font_catalogue.h"

namespace {

using face::Param;
using fxparams_test::index_of;

// Every id of a table sits at a host record of its row's name, and the completed main program
// declares that name's uniform once.
template <class Id>
void expect_declared(const Face& face, const std::string& program) {
  for (size_t i = 0; i < static_cast<size_t>(Id::count); ++i) {
    const auto id = static_cast<Id>(i);
    const std::string name = param_definition(id).name;
    const ffgl::ParamRecord* record = face.paramRecord(face.paramIndex(id));
    ASSERT_NE(record, nullptr) << name;
    EXPECT_EQ(record->name, name);
    size_t uniforms = 0;
    for (size_t at = program.find(" " + name + ";\n"); at != std::string::npos;
         at = program.find(" " + name + ";\n", at + 1)) {
      uniforms += program.rfind("\nuniform ", at) == program.rfind('\n', at - 1);
    }
    EXPECT_EQ(uniforms, 1u) << name;
  }
}

TEST(FaceSetup, ThirtyNineEffectParametersThenTheLogoAndTheFramework) {
  const Face face;
  ASSERT_EQ(face.paramCount(), 60u);
  EXPECT_EQ(face.paramRecord(0)->name, "Style");
  EXPECT_EQ(face.paramRecord(38)->name, "Card_Spacing");
  EXPECT_EQ(face.paramRecord(39)->name, "Logo");
  EXPECT_EQ(face.paramRecord(45)->name, "Motion_Mode");
  EXPECT_EQ(face.paramRecord(59)->name, "Render_Scale");
  EXPECT_EQ(face.paramRecord(index_of(face, "Logo_Place"))->defaultValue, 1.0f);   // "With Text"
  EXPECT_EQ(face.paramRecord(index_of(face, "Scope"))->defaultValue, 0.0f);        // "Full Frame"
  EXPECT_EQ(face.paramRecord(index_of(face, "Mask_Source"))->defaultValue, 0.0f);  // "Alpha (Kelvane)"
  EXPECT_EQ(face.paramRecord(index_of(face, "Font"))->elements.size(),
            text::offered_fonts(text::font_catalogue()).size());
}

TEST(FaceSetup, EveryParameterTheCodeReadsIsDeclaredUnderItsName) {
  const Face face;
  const std::string program = framework::pipeline::complete_effect_text(face, face.mainProgramText());
  expect_declared<face::Param>(face, program);
  expect_declared<brand::Param>(face, program);
  expect_declared<framework::Param>(face, program);
  // The brand layer reads Face's own Font.
  EXPECT_EQ(face.paramIndex(brand::Param::font), face.paramIndex(Param::font));
}

TEST(FaceSetup, SwitchesAndProgramTexts) {
  const Face face;
  EXPECT_TRUE(face.config.usePrePass);
  EXPECT_EQ(face.config.preSize.width, 40);
  EXPECT_EQ(face.config.preSize.height, 24);
  EXPECT_FALSE(face.config.useState);
  EXPECT_EQ(face.config.historyFrames, 0);
  EXPECT_TRUE(face.make3D);
  EXPECT_EQ(face.autoMaterialPreset, 6);
  EXPECT_TRUE(face.config.motionFields);
  EXPECT_FALSE(face.config.genericInertia);  // overlays follow the faces, not the body
  EXPECT_EQ(face.programExtension.switchName, "FX_BRAND");

  EXPECT_EQ(face::face_effect_text().rfind("#define MAXF 24\n", 0), 0u);
  EXPECT_NE(face.mainProgramText().find("void fxMainTarn()"), std::string::npos);
  EXPECT_NE(face.prePassProgramText().find("vec4 fxPre(vec2 uv)"), std::string::npos);
  EXPECT_TRUE(face.stateProgramText().empty());
  EXPECT_TRUE(Face().brandTextLines().empty());
}

TEST(FaceSetup, AFreshInstanceReadsItsDefaults) {
  const Face face;
  EXPECT_EQ(face.style(), face::style_index(face::Style::crowdColor));
  EXPECT_EQ(face.detection(), 1);  // Crowd (640)
  EXPECT_EQ(face.labelMode(), 0);  // ID + Score
  EXPECT_EQ(face.font(), 0);       // the pixel font
  EXPECT_TRUE(face.strictFaces());
  EXPECT_TRUE(face.value(Param::labels) > 0.5f);
  EXPECT_EQ(face.names(), "");
}

TEST(FaceSetup, ValuesReadBackAsTheHostLeftThem) {
  Face face;
  const long card = face::style_index(face::Style::faceCard);
  struct Case {
    Param id;
    float value;
    long (Face::*read)() const;
    long expected;
  };
  const Case cases[] = {
      {Param::detection, 3.0f, &Face::detection, 3},
      {Param::detection, 4.7f, &Face::detection, 4},
      {Param::detection, 5.0f, &Face::detection, 0},  // no such element: the first
      {Param::style, static_cast<float>(card), &Face::style, card},
      {Param::labelMode, 2.0f, &Face::labelMode, 2},
      {Param::font, 1.0f, &Face::font, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(face.setFloatParameter(face.paramIndex(c.id), c.value), ffgl::FF_SUCCESS);
    EXPECT_EQ((face.*c.read)(), c.expected) << face::param_definition(c.id).name << " " << c.value;
  }

  const ffgl::FFUInt32 strict = face.paramIndex(Param::strictFaces);
  for (const auto& [value, on] : {std::pair{0.3f, false}, std::pair{0.7f, true}, std::pair{0.5f, false}}) {
    face.setFloatParameter(strict, value);
    EXPECT_EQ(face.strictFaces(), on) << value;
  }

  ASSERT_EQ(face.setTextParameter(face.paramIndex(Param::names), "Ann|Bob"), ffgl::FF_SUCCESS);
  EXPECT_EQ(face.names(), "Ann|Bob");
}

// Every host slot Face declares sits in one of the five groups a panel shows, with a one-line
// tooltip a host can show whole.
TEST(FaceSetup, EveryParameterHasAGroupAndAOneLineTooltip) {
  const Face face;
  const std::vector<std::string> groups = {framework::kGroupStyle, framework::kGroupLabels, framework::kGroupDetection,
                                           framework::kGroupMotion, framework::kGroupLogo};
  for (ffgl::FFUInt32 i = 0; i < face.paramCount(); ++i) {
    const ffgl::ParamRecord* record = face.paramRecord(i);
    SCOPED_TRACE(record->name);
    EXPECT_NE(std::find(groups.begin(), groups.end(), record->group), groups.end()) << record->group;
    EXPECT_FALSE(record->tooltip.empty());
    EXPECT_LT(record->tooltip.size(), 100u);  // one line in a host's tooltip, inside its 256-byte buffer
    EXPECT_EQ(record->tooltip.find('\n'), std::string::npos);
  }
}

// Which sliders a style draws with: its own ones, the shared ones it reads, and detection always.
TEST(FaceSetup, EachStyleShowsTheSlidersItDrawsWith) {
  using face::Style;
  struct Case {
    Param id;
    Style style;
    bool applies;
  };
  const Case cases[] = {
      {Param::scan, Style::surveillance, true},
      {Param::scan, Style::mesh, false},
      {Param::textZoom, Style::crowdColor, true},
      {Param::textZoom, Style::faceCard, false},
      {Param::textNoise, Style::faceCard, true},
      {Param::font, Style::panels, false},
      {Param::labelSize, Style::measure, true},
      {Param::labels, Style::measure, false},
      {Param::clones, Style::eyeClone, true},
      {Param::cloneRate, Style::measure, true},
      {Param::jaw, Style::featureHack, true},
      {Param::jaw, Style::flowerVeil, false},
      {Param::density, Style::flowerVeil, true},
      {Param::cardSpacing, Style::faceCard, true},
      {Param::cardSpacing, Style::surveillance, false},
      {Param::minConfidence, Style::mesh, true},
      {Param::detection, Style::circuit, true},
      {Param::palette, Style::measure, true},
      {Param::grain, Style::eyeBand, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(face::applies_to_style(c.id, face::style_index(c.style)), c.applies)
        << face::param_definition(c.id).name << " in " << face::kStyles[face::style_index(c.style)].name;
  }
  // A Style value outside the list draws the first style, and shows its sliders.
  for (long outside : {-1L, static_cast<long>(face::Style::count)}) {
    EXPECT_TRUE(face::applies_to_style(Param::scan, outside));
    EXPECT_FALSE(face::applies_to_style(Param::jaw, outside));
  }
}

}  // namespace
