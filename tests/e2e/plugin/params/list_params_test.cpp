// tarn-host --list-params on the built plugin: the 60 parameters hosts save in their shows, in
// order, with kind, default, range, option elements or file extensions, display name, group and
// visibility.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "text/font_catalogue.h"

namespace {

// One expected listing row; each field is compared as a string against one tab-separated column.
struct Row {
  const char* name;
  const char* group;
  const char* kind;
  const char* defaultValue;
  const char* range;
  std::string extras;  // "Name=index; ..." for options, "ext; ..." for files
};

// Numbers option names by their position: {"Off", "Motion"} gives "Off=0; Motion=1", and an empty
// list gives an empty string.
std::string elements(std::initializer_list<const char*> names) {
  std::string text;
  int index = 0;
  for (const char* name : names) {
    text += (index ? "; " : "") + std::string(name) + "=" + std::to_string(index);
    ++index;
  }
  return text;
}

// Uses catalogue indices rather than positions among the offered fonts, so values can skip
// numbers: offered fonts at catalogue indices 0 and 3 give "A=0; B=3".
std::string font_elements() {
  std::string text;
  const text::FontCatalogue& catalogue = text::font_catalogue();
  for (size_t i : text::offered_fonts(catalogue))
    text += (text.empty() ? "" : "; ") + catalogue[i].displayName + "=" + std::to_string(i);
  return text;
}

// Row order is compared against the listing, so inserting or moving a row shifts every later
// index. Option, bool, text and file rows all expect range 0..1, and text and file defaults expect
// an empty quoted string.
std::vector<Row> expected_rows() {
  return {
      {"Style", "Style", "option", "1", "0..1",
       elements({"Surveillance", "Crowd Color", "Eye Clone", "Circuit", "Panels", "Eye Band", "Measure", "Mesh",
                 "Feature Hack", "Flower Veil", "Face Card"})},
      {"Palette", "Style", "option", "0", "0..1", elements({"Surveillance Red", "Terminal Green", "Cyan HUD", "Mono"})},
      {"Tint", "Style", "range", "1", "0..1", ""},
      {"Face_Pop", "Style", "range", "1", "0..1", ""},
      {"Line_Width", "Style", "range", "2", "0.5..8", ""},
      {"Labels", "Labels", "bool", "1", "0..1", ""},
      {"Label_Size", "Labels", "range", "1", "0.5..3", ""},
      {"Box_Pad", "Style", "range", "0.25", "0..1", ""},
      {"Min_Confidence", "Detection", "range", "0.45", "0.3..0.99", ""},
      {"Max_Box_Size", "Detection", "range", "0.6", "0.05..1", ""},
      {"Smooth", "Detection", "range", "0.6", "0..1", ""},
      {"Scan", "Style", "range", "0.6", "0..1", ""},
      {"Scanlines", "Style", "range", "0.4", "0..1", ""},
      {"Grain", "Style", "range", "0.5", "0..1", ""},
      {"Clones", "Style", "range", "34", "0..40", ""},
      {"Clone_Rate", "Style", "range", "1.5", "0..10", ""},
      {"Band_Length", "Style", "range", "0.3", "0..1.5", ""},
      {"Detection", "Detection", "option", "1", "0..1",
       elements({"Normal (320)", "Crowd (640)", "Far Crowd (960)", "Max (1280)", "Full (1920)"})},
      {"Strict_Faces", "Detection", "bool", "1", "0..1", ""},
      {"Font", "Labels", "option", "0", "0..1", font_elements()},
      {"Names", "Labels", "text", "\"\"", "0..1", ""},
      {"Label_Mode", "Labels", "option", "0", "0..1",
       elements({"ID + Score", "Names", "Names + Score", "Names + XY", "XY"})},
      {"Text_Zoom", "Labels", "range", "0.3", "0..1", ""},
      {"Text_Sway", "Labels", "range", "0.3", "0..1", ""},
      {"Text_Noise", "Labels", "range", "0.2", "0..1", ""},
      {"Jaw", "Style", "range", "1", "0..1", ""},
      {"Zoom", "Style", "range", "0.7", "0..2", ""},
      {"Offset", "Style", "range", "1", "0..3", ""},
      {"Slices", "Style", "range", "0", "0..1", ""},
      {"Veil_Width", "Style", "range", "3.2", "0.6..4.5", ""},
      {"Veil_Height", "Style", "range", "0.75", "0.2..1.5", ""},
      {"Bloom_Size", "Style", "range", "1", "0.3..3", ""},
      {"Density", "Style", "range", "1", "0..1", ""},
      {"Card_Size", "Style", "range", "1", "0.4..3", ""},
      {"Card_Aspect", "Style", "range", "0.72", "0.4..1.6", ""},
      {"Card_Tilt", "Style", "range", "0.2", "0..1", ""},
      {"Card_Zoom", "Style", "range", "1", "0.5..3", ""},
      {"Background", "Style", "range", "0", "0..1", ""},
      {"Card_Spacing", "Style", "range", "1", "0..1", ""},
      // The brand layer's.
      {"Logo", "Logo", "file", "\"\"", "0..1", "png; jpg; jpeg; bmp; tga; gif"},
      {"Logo_Place", "Logo", "option", "1", "0..1",
       elements({"Off", "With Text", "Top Left", "Top Right", "Bottom Left", "Bottom Right", "Center"})},
      {"Logo_Size", "Logo", "range", "1", "0.1..4", ""},
      {"Logo_X", "Logo", "range", "0", "-0.5..0.5", ""},
      {"Logo_Y", "Logo", "range", "0", "-0.5..0.5", ""},
      {"Logo_Opacity", "Logo", "range", "1", "0..1", ""},
      // The framework's.
      {"Motion_Mode", "Motion & Frame", "option", "0", "0..1", elements({"No Motion", "Motion"})},
      {"Motion", "Motion & Frame", "range", "1", "0..1", ""},
      {"Motion_Sens", "Motion & Frame", "range", "0.6", "0..1", ""},
      {"Motion_Decay", "Motion & Frame", "range", "0.92", "0..0.99", ""},
      {"Studio_3D", "Motion & Frame", "range", "0", "0..1", ""},
      {"Debris", "Motion & Frame", "range", "0.35", "0..1", ""},
      {"Collide", "Motion & Frame", "range", "1", "0..1", ""},
      {"Ground", "Motion & Frame", "range", "1", "0..1", ""},
      {"Material", "Motion & Frame", "option", "0", "0..1",
       elements({"None", "Auto", "Fragment", "Solid", "Leaf Paper", "Water", "Viscous", "Gas Fire", "Light", "Sparks",
                 "Sand Dust", "Digital"})},
      {"Edge_Smooth", "Motion & Frame", "range", "0.8", "0..1", ""},
      {"Inertia", "Motion & Frame", "range", "1", "0..2", ""},
      {"Scope", "Motion & Frame", "option", "0", "0..1", elements({"Full Frame", "Person"})},
      {"Mask_Source", "Motion & Frame", "option", "0", "0..1", elements({"Alpha (Kelvane)", "Luma Key"})},
      {"Luma_Key", "Motion & Frame", "range", "0.12", "0..1", ""},
      {"Render_Scale", "Motion & Frame", "option", "0", "0..1", elements({"Auto", "Full", "75%", "50%"})},
  };
}

// Parameters whose visibility column must read "no"; every other row must read "yes".
const std::string kHiddenForCrowdColor[] = {"Clones",     "Clone_Rate",  "Band_Length", "Jaw",         "Zoom",
                                            "Offset",     "Slices",      "Veil_Width",  "Veil_Height", "Bloom_Size",
                                            "Density",    "Card_Size",   "Card_Aspect", "Card_Tilt",   "Card_Zoom",
                                            "Background", "Card_Spacing"};

// Runs the host program through the shell with both paths in single quotes and collects all of its
// standard output in 4096-byte reads. Returns an empty string if the process cannot be started.
std::string listing() {
  const std::string command = std::string("'") + TARN_HOST + "' --plugin '" + PLUGIN + "' --list-params";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // EXPECT rather than ASSERT, so the output is still returned and parsed when the exit status is
  // nonzero, with the output attached to the failure.
  EXPECT_EQ(pclose(pipe), 0) << out;
  return out;
}

// Drops the header line and the empty piece after the final newline, then checks the line count
// before comparing rows, so a missing or extra parameter fails once instead of shifting every
// later comparison.
TEST(ListParams, SixtyParametersInTheOrderHostsSave) {
  std::vector<std::string> lines = e2e::split(listing(), '\n');
  ASSERT_GE(lines.size(), 2u);
  lines.erase(lines.begin());   // header
  EXPECT_EQ(lines.back(), "");  // after the last line end
  lines.pop_back();
  const std::vector<Row> rows = expected_rows();
  // Guards the table itself against edits that change its length.
  ASSERT_EQ(rows.size(), 60u);
  ASSERT_EQ(lines.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& want = rows[i];
    SCOPED_TRACE(want.name);
    const std::vector<std::string> got = e2e::split(lines[i], '\t');
    // Ten columns: index, name, display name, group, kind, default, range, visibility, a column
    // expected to be "0" for every row, and extras.
    ASSERT_EQ(got.size(), 10u) << lines[i];
    std::string shown = want.name;
    // The display name is the name with underscores turned into spaces, e.g. Line_Width shows as
    // "Line Width".
    for (char& c : shown) c = c == '_' ? ' ' : c;
    // A fresh instance draws Crowd Color, which has no use for other styles' sliders.
    const bool hidden = std::find(std::begin(kHiddenForCrowdColor), std::end(kHiddenForCrowdColor), want.name) !=
                        std::end(kHiddenForCrowdColor);
    // The index column must equal the row's position, counted from 0.
    EXPECT_EQ(got[0], std::to_string(i));
    EXPECT_EQ(got[1], want.name);
    EXPECT_EQ(got[2], shown);
    EXPECT_EQ(got[3], want.group);
    EXPECT_EQ(got[4], want.kind);
    EXPECT_EQ(got[5], want.defaultValue);
    EXPECT_EQ(got[6], want.range);
    EXPECT_EQ(got[7], hidden ? "no" : "yes");
    EXPECT_EQ(got[8], "0");
    EXPECT_EQ(got[9], want.extras);
  }
}

}  // namespace
