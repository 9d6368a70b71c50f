// tarn-host --list-params on the built plugin: the 60 parameters hosts save in their shows, in
// order, with kind, default, range, option elements or file extensions, display name and group.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "text/font_catalogue.h"

namespace {

struct Row {
  const char* name;
  const char* kind;
  const char* defaultValue;
  const char* range;
  std::string extras;  // "Name=index; ..." for options, "ext; ..." for files
};

std::string elements(std::initializer_list<const char*> names) {
  std::string text;
  int index = 0;
  for (const char* name : names) {
    text += (index ? "; " : "") + std::string(name) + "=" + std::to_string(index);
    ++index;
  }
  return text;
}

std::string font_elements() {
  std::string text;
  const text::FontCatalogue& catalogue = text::font_catalogue();
  for (size_t i : text::offered_fonts(catalogue))
    text += (text.empty() ? "" : "; ") + catalogue[i].displayName + "=" + std::to_string(i);
  return text;
}

std::vector<Row> expected_rows() {
  return {
      {"Style", "option", "1", "0..1",
       elements({"Surveillance", "Crowd Color", "Eye Clone", "Circuit", "Panels", "Eye Band", "Measure", "Mesh",
                 "Feature Hack", "Flower Veil", "Face Card"})},
      {"Palette", "option", "0", "0..1", elements({"Surveillance Red", "Terminal Green", "Cyan HUD", "Mono"})},
      {"Tint", "range", "1", "0..1", ""},
      {"Face_Pop", "range", "1", "0..1", ""},
      {"Line_Width", "range", "2", "0.5..8", ""},
      {"Labels", "bool", "1", "0..1", ""},
      {"Label_Size", "range", "1", "0.5..3", ""},
      {"Box_Pad", "range", "0.25", "0..1", ""},
      {"Min_Confidence", "range", "0.45", "0.3..0.99", ""},
      {"Max_Box_Size", "range", "0.6", "0.05..1", ""},
      {"Smooth", "range", "0.6", "0..1", ""},
      {"Scan", "range", "0.6", "0..1", ""},
      {"Scanlines", "range", "0.4", "0..1", ""},
      {"Grain", "range", "0.5", "0..1", ""},
      {"Clones", "range", "34", "0..40", ""},
      {"Clone_Rate", "range", "1.5", "0..10", ""},
      {"Band_Length", "range", "0.3", "0..1.5", ""},
      {"Detection", "option", "1", "0..1",
       elements({"Normal (320)", "Crowd (640)", "Far Crowd (960)", "Max (1280)", "Full (1920)"})},
      {"Strict_Faces", "bool", "1", "0..1", ""},
      {"Font", "option", "0", "0..1", font_elements()},
      {"Names", "text", "\"\"", "0..1", ""},
      {"Label_Mode", "option", "0", "0..1", elements({"ID + Score", "Names", "Names + Score", "Names + XY", "XY"})},
      {"Text_Zoom", "range", "0.3", "0..1", ""},
      {"Text_Sway", "range", "0.3", "0..1", ""},
      {"Text_Noise", "range", "0.2", "0..1", ""},
      {"Jaw", "range", "1", "0..1", ""},
      {"Zoom", "range", "0.7", "0..2", ""},
      {"Offset", "range", "1", "0..3", ""},
      {"Slices", "range", "0", "0..1", ""},
      {"Veil_Width", "range", "3.2", "0.6..4.5", ""},
      {"Veil_Height", "range", "0.75", "0.2..1.5", ""},
      {"Bloom_Size", "range", "1", "0.3..3", ""},
      {"Density", "range", "1", "0..1", ""},
      {"Card_Size", "range", "1", "0.4..3", ""},
      {"Card_Aspect", "range", "0.72", "0.4..1.6", ""},
      {"Card_Tilt", "range", "0.2", "0..1", ""},
      {"Card_Zoom", "range", "1", "0.5..3", ""},
      {"Background", "range", "0", "0..1", ""},
      {"Card_Spacing", "range", "1", "0..1", ""},
      // The brand layer's, in the "Logo" group.
      {"Logo", "file", "\"\"", "0..1", "png; jpg; jpeg; bmp; tga; gif"},
      {"Logo_Place", "option", "1", "0..1",
       elements({"Off", "With Text", "Top Left", "Top Right", "Bottom Left", "Bottom Right", "Center"})},
      {"Logo_Size", "range", "1", "0.1..4", ""},
      {"Logo_X", "range", "0", "-0.5..0.5", ""},
      {"Logo_Y", "range", "0", "-0.5..0.5", ""},
      {"Logo_Opacity", "range", "1", "0..1", ""},
      // The framework's.
      {"Motion_Mode", "option", "0", "0..1", elements({"No Motion", "Motion"})},
      {"Motion", "range", "1", "0..1", ""},
      {"Motion_Sens", "range", "0.6", "0..1", ""},
      {"Motion_Decay", "range", "0.92", "0..0.99", ""},
      {"Studio_3D", "range", "0", "0..1", ""},
      {"Debris", "range", "0.35", "0..1", ""},
      {"Collide", "range", "1", "0..1", ""},
      {"Ground", "range", "1", "0..1", ""},
      {"Material", "option", "0", "0..1",
       elements({"None", "Auto", "Fragment", "Solid", "Leaf Paper", "Water", "Viscous", "Gas Fire", "Light", "Sparks",
                 "Sand Dust", "Digital"})},
      {"Edge_Smooth", "range", "0.8", "0..1", ""},
      {"Inertia", "range", "1", "0..2", ""},
      {"Scope", "option", "0", "0..1", elements({"Full Frame", "Person"})},
      {"Mask_Source", "option", "0", "0..1", elements({"Alpha (Kelvane)", "Luma Key"})},
      {"Luma_Key", "range", "0.12", "0..1", ""},
      {"Render_Scale", "option", "0", "0..1", elements({"Auto", "Full", "75%", "50%"})},
  };
}

std::string listing() {
  const std::string command = std::string("'") + TARN_HOST + "' --plugin '" + PLUGIN + "' --list-params";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << out;
  return out;
}

TEST(ListParams, SixtyParametersInTheOrderHostsSave) {
  std::vector<std::string> lines = e2e::split(listing(), '\n');
  ASSERT_GE(lines.size(), 2u);
  lines.erase(lines.begin());   // header
  EXPECT_EQ(lines.back(), "");  // after the last line end
  lines.pop_back();
  const std::vector<Row> rows = expected_rows();
  ASSERT_EQ(rows.size(), 60u);
  ASSERT_EQ(lines.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& want = rows[i];
    SCOPED_TRACE(want.name);
    const std::vector<std::string> got = e2e::split(lines[i], '\t');
    ASSERT_EQ(got.size(), 10u) << lines[i];
    std::string shown = want.name;
    for (char& c : shown) c = c == '_' ? ' ' : c;
    const bool logo = i >= 39 && i < 45;
    EXPECT_EQ(got[0], std::to_string(i));
    EXPECT_EQ(got[1], want.name);
    EXPECT_EQ(got[2], shown);
    EXPECT_EQ(got[3], logo ? "Logo" : "");
    EXPECT_EQ(got[4], want.kind);
    EXPECT_EQ(got[5], want.defaultValue);
    EXPECT_EQ(got[6], want.range);
    EXPECT_EQ(got[7], "yes");
    EXPECT_EQ(got[8], "0");
    EXPECT_EQ(got[9], want.extras);
  }
}

}  // namespace
