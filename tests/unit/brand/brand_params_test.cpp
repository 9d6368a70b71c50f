// The brand layer's declarations (text, Font in group "Labels", the six logo parameters in group
// "Logo"), where its ids landed, and how its text parameter becomes lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brand/branded.h"
#include "framework/fx_base.h"
#include "tests/support/probe_effect.h"
#include "text/font_catalogue.h"

namespace {

using fxparams_test::index_of;

// One construction of BrandProbe: an empty textName declares no text parameter, defaultText fills
// it, and placement and fontIndex become the defaults of Logo_Place and Font.
struct BrandSetup {
  std::string textName;
  std::string defaultText;
  bool addFont = false;
  size_t placement = 0;
  size_t fontIndex = 0;
  bool ownCaptionAndFont = false;  // the effect declared "Caption" and "Font" itself
};

// Adds its own Caption and Font before declareBrandParameters, which the cases use to see the
// brand reuse them; setupEffect runs after every declaration.
class BrandProbe : public Branded<FXBase> {
 public:
  explicit BrandProbe(const BrandSetup& setup) {
    if (setup.ownCaptionAndFont) {
      addParam(std::make_unique<ffgl::ParamText>("Caption", "Own|Words"));
      addParam(std::make_unique<ffgl::ParamOption>("Font", std::vector<std::string>{"A", "B"}, 1));
    }
    declareBrandParameters(setup.textName, setup.defaultText, setup.addFont, setup.placement, setup.fontIndex);
    setupEffect("void main() { fragColor = vec4(1.0); }\n", false, 0, 0);
  }
};

// Parameter names in host index order.
std::vector<std::string> names(const CFFGLPluginManager& plugin) {
  std::vector<std::string> list;
  for (ffgl::FFUInt32 i = 0; i < plugin.paramCount(); ++i) list.push_back(plugin.paramRecord(i)->name);
  return list;
}

// The six logo parameters in the order expected right after any text and font.
const std::vector<std::string> kLogoNames = {"Logo", "Logo_Place", "Logo_Size", "Logo_X", "Logo_Y", "Logo_Opacity"};

TEST(BrandParameters, TextAndFontAreDeclaredOnlyWhenAskedForAndMissing) {
  struct Case {
    const char* what;
    BrandSetup setup;
    std::vector<std::string> beforeLogo;
  };
  // Each case lists what comes before the logo parameters; with the effect's own Caption and Font
  // the list is the same, so the brand adds no second copy.
  const Case cases[] = {
      {"logo only", {"", "", false, 1, 0, false}, {}},
      {"text and font", {"Caption", "Hi", true, 1, 0, false}, {"Caption", "Font"}},
      {"the effect's own text and font", {"Caption", "Hi", true, 1, 0, true}, {"Caption", "Font"}},
      {"font not asked for", {"Caption", "Hi", false, 1, 0, false}, {"Caption"}},
  };
  // SCOPED_TRACE labels every failure with the case's name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BrandProbe effect(c.setup);
    std::vector<std::string> want = c.beforeLogo;
    want.insert(want.end(), kLogoNames.begin(), kLogoNames.end());
    const std::vector<std::string> got = names(effect);
    ASSERT_GE(got.size(), want.size());
    // The first want.size() names must match exactly, and the parameter right after them must be
    // Motion_Mode.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(want.size())), want);
    EXPECT_EQ(got[want.size()], "Motion_Mode");  // the framework's follow
    // Every brand id sits where its name does, the effect's own Font included.
    for (size_t i = 0; i < static_cast<size_t>(brand::Param::count); ++i) {
      // Over every brand id: one whose name was declared must report that name's host index, any
      // other kUndeclared.
      const std::string name = brand::param_definition(static_cast<brand::Param>(i)).name;
      const bool declared = std::find(want.begin(), want.end(), name) != want.end();
      EXPECT_EQ(effect.paramIndex(static_cast<brand::Param>(i)),
                declared ? index_of(effect, name) : framework::kUndeclared)
          << name;
    }
    // The brand's extension: its switch on, and the screen logo last in main.
    EXPECT_NE(effect.mainProgramText().find("#define FX_BRAND 1\n"), std::string::npos);
    // The screen logo must be the last statement of main, just before the closing #endif and
    // brace.
    EXPECT_NE(effect.mainProgramText().find("    fragColor = brandScreen(fragColor, uv0);\n#endif\n}"),
              std::string::npos);
  }
}

TEST(BrandParameters, LogoParametersSitInTheLogoGroupWithTheEffectsPlacement) {
  // Placement 3 asked for here shows up as Logo_Place's default below.
  const BrandProbe effect({"Caption", "Hi", true, 3, 0, false});
  for (ffgl::FFUInt32 i = 0; i < effect.paramCount(); ++i) {
    const ffgl::ParamRecord* record = effect.paramRecord(i);
    const bool logo = std::find(kLogoNames.begin(), kLogoNames.end(), record->name) != kLogoNames.end();
    // The text parameter is the effect's, named at construction: no row, no group.
    const std::string want = logo                        ? "Logo"
                             : record->name == "Font"    ? "Labels"
                             : record->name == "Caption" ? ""
                                                         : "Motion & Frame";
    EXPECT_EQ(record->group, want) << record->name;
    // Every parameter but Caption carries a tooltip.
    EXPECT_EQ(record->tooltip.empty(), record->name == "Caption") << record->name;
  }
  struct Case {
    const char* name;
    float value, min, max;
  };
  // Logo_Place's default 3 comes from the setup; the others are the fixed defaults and ranges.
  for (const Case& c : {Case{"Logo_Place", 3, 0, 1}, Case{"Logo_Size", 1, 0.1f, 4}, Case{"Logo_X", 0, -0.5f, 0.5f},
                        Case{"Logo_Y", 0, -0.5f, 0.5f}, Case{"Logo_Opacity", 1, 0, 1}}) {
    const ffgl::ParamRecord* record = effect.paramRecord(index_of(effect, c.name));
    EXPECT_EQ(record->defaultValue, c.value) << c.name;
    EXPECT_EQ(record->min, c.min) << c.name;
    EXPECT_EQ(record->max, c.max) << c.name;
  }
  const ffgl::ParamRecord* logo = effect.paramRecord(index_of(effect, "Logo"));
  EXPECT_EQ(logo->type, ffgl::FF_TYPE_FILE);
  EXPECT_EQ(logo->fileExtensions, (std::vector<std::string>{"png", "jpg", "jpeg", "bmp", "tga", "gif"}));
  const ffgl::ParamRecord* place = effect.paramRecord(index_of(effect, "Logo_Place"));
  // Seven placements, the last of them Center.
  ASSERT_EQ(place->elements.size(), 7u);
  EXPECT_EQ(place->elements[6].name, "Center");
}

TEST(BrandParameters, FontOffersTheFontsWithLettersValuedByTheirCatalogueIndex) {
  const text::FontCatalogue& catalogue = text::font_catalogue();
  const std::vector<size_t> offered = text::offered_fonts(catalogue);
  ASSERT_GE(offered.size(), 9u);
  struct Case {
    size_t asked, kept;
  };
  // Indexes inside the offered list are kept; 100000 lies past it and falls back to the last
  // offered font.
  for (const Case c : {Case{0, 0}, Case{2, 2}, Case{100000, offered.size() - 1}}) {
    const BrandProbe effect({"", "", true, 0, c.asked, false});
    const ffgl::ParamRecord* font = effect.paramRecord(index_of(effect, "Font"));
    ASSERT_NE(font, nullptr);
    // The default is the kept font's catalogue index, not its position in the list.
    EXPECT_EQ(font->defaultValue, static_cast<float>(offered[c.kept])) << c.asked;
    ASSERT_EQ(font->elements.size(), offered.size());
    for (size_t i = 0; i < offered.size(); ++i) {
      // Each element's value is its font's catalogue index, so stored values survive fonts being
      // left out.
      EXPECT_EQ(font->elements[i].name, catalogue[offered[i]].displayName);
      EXPECT_EQ(font->elements[i].value, static_cast<float>(offered[i]));
    }
  }
}

// Hosts store an option's value. With a font left out of the list (catalogue index 2 here) every
// other font's stored value still selects it; the left-out one's selects the first element, as any
// value that is no element's does.
TEST(BrandParameters, StoredValuesOfAListWithAGapKeepTheirMeaning) {
  // Values {0, 1, 3} skip 2; the default 2 picks the third element, whose value is 3.
  ffgl::ParamOption font("Font", {"Pixel", "Anton", "Letters"}, {0, 1, 3}, 2);
  EXPECT_EQ(font.getFloat(0), 3.0f);
  EXPECT_EQ(font.records()[0].defaultValue, 3.0f);
  // 3.7 still selects the element valued 3; 2, 4 and -1 match none and select the first element,
  // 0.
  const std::pair<float, float> cases[] = {{0, 0}, {1, 1}, {3, 3}, {3.7f, 3}, {2, 0}, {4, 0}, {-1, 0}};
  for (const auto& [stored, selected] : cases) {
    font.setFloat(0, stored);
    EXPECT_EQ(font.getFloat(0), selected) << stored;
  }
}

TEST(BrandParameters, TextLinesComeFromTheTextParameter) {
  // The "|" in the default splits it into two lines, and {TIME} is kept as written.
  BrandProbe effect({"Caption", "Tarn|{TIME}", false, 1, 0, false});
  EXPECT_EQ(effect.brandTextLines(), (std::vector<std::string>{"Tarn", "{TIME}"}));
  // Setting the text through the host call changes the lines at once, with "\r\n" as one break.
  ASSERT_EQ(effect.setTextParameter(index_of(effect, "Caption"), "one\r\ntwo"), ffgl::FF_SUCCESS);
  EXPECT_EQ(effect.brandTextLines(), (std::vector<std::string>{"one", "two"}));

  // The effect's own text parameter serves when it has one of that name.
  EXPECT_EQ(BrandProbe({"Caption", "Hi", false, 1, 0, true}).brandTextLines(),
            (std::vector<std::string>{"Own", "Words"}));
  // Without a text parameter the value is empty: one empty line.
  EXPECT_EQ(BrandProbe({"", "", false, 1, 0, false}).brandTextLines(), (std::vector<std::string>{""}));
}

TEST(BrandLines, SplitAtNewlinesBarsAndCarriageReturns) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // "\r\n" is one break, but "\n\r" and "\r\r\n" are two with an empty line between; a trailing
  // separator leaves an empty last line.
  const Case cases[] = {
      {"", {""}},
      {"one", {"one"}},
      {"a|b", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},  // counts once
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a||b", {"a", "", "b"}},
      {"a|", {"a", ""}},
      {"\r\n", {"", ""}},
      {"x\r", {"x", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(brand::split_brand_lines(c.text), c.lines) << testing::PrintToString(c.text);
}

}  // namespace
