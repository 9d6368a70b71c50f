// Face's construction: its 39 parameters first, the brand and framework settings it asks for,
// and the rules by which the CPU side reads values back.
#include <gtest/gtest.h>

#include <string>

#include "face/face.h"
#include "face/face_shader.h"
#include "tests/support/probe_effect.h"
#include "text/font_catalogue.h"

namespace {

using fxparams_test::index_of;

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
  EXPECT_EQ(face.paramRecord(index_of(face, "Font"))->elements.size(), text::font_catalogue().size());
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
  EXPECT_TRUE(face.config.branded);

  EXPECT_EQ(face::face_effect_text().rfind("#define MAXF 24\n", 0), 0u);
  EXPECT_NE(face.mainProgramText().find("void fxMainTarn()"), std::string::npos);
  EXPECT_NE(face.prePassProgramText().find("vec4 fxPre(vec2 uv)"), std::string::npos);
  EXPECT_TRUE(face.stateProgramText().empty());
  EXPECT_TRUE(Face().brandTextLines().empty());
}

TEST(FaceSetup, AFreshInstanceReadsItsDefaults) {
  const Face face;
  EXPECT_EQ(face.style(), 1);      // Crowd Color
  EXPECT_EQ(face.detection(), 1);  // Crowd (640)
  EXPECT_EQ(face.labelMode(), 0);  // ID + Score
  EXPECT_EQ(face.font(), 0);       // the pixel font
  EXPECT_TRUE(face.strictFaces());
  EXPECT_TRUE(face.paramValue("Labels") > 0.5f);
  EXPECT_EQ(face.names(), "");
}

TEST(FaceSetup, ValuesReadBackAsTheHostLeftThem) {
  Face face;
  struct Case {
    const char* name;
    float value;
    long (Face::*read)() const;
    long expected;
  };
  const Case cases[] = {
      {"Detection", 3.0f, &Face::detection, 3}, {"Detection", 4.7f, &Face::detection, 4},
      {"Detection", 5.0f, &Face::detection, 0},  // no such element: the first
      {"Style", 10.0f, &Face::style, 10},       {"Label_Mode", 2.0f, &Face::labelMode, 2},
      {"Font", 1.0f, &Face::font, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(face.setFloatParameter(index_of(face, c.name), c.value), ffgl::FF_SUCCESS);
    EXPECT_EQ((face.*c.read)(), c.expected) << c.name << " " << c.value;
  }

  const ffgl::FFUInt32 strict = index_of(face, "Strict_Faces");
  for (const auto& [value, on] : {std::pair{0.3f, false}, std::pair{0.7f, true}, std::pair{0.5f, false}}) {
    face.setFloatParameter(strict, value);
    EXPECT_EQ(face.strictFaces(), on) << value;
  }

  ASSERT_EQ(face.setTextParameter(index_of(face, "Names"), "Ann|Bob"), ffgl::FF_SUCCESS);
  EXPECT_EQ(face.names(), "Ann|Bob");
}

}  // namespace
