// Font family names come from files anyone can drop into a font folder: through tarn-host's
// parameter listing, a hostile name is one clean option and a font of symbols is not offered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/font_fixtures.h"
#include "tests/support/run_program.h"
#include "text/clean_name.h"

namespace e2e {
namespace {

bool valid_utf8_without_controls(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                                : lead >= 0xF0 && lead < 0xF5                         ? 4
                                                                                                      : 0;
    if (length == 0 || length > text.size() - i || lead < 0x20 || lead == 0x7F) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;  // C1
    i += length;
  }
  return true;
}

TEST(HostFontList, AHostileFamilyNameIsOneCleanOptionAndSymbolFontsAreLeftOut) {
  const std::string home = scratch_folder();
  std::filesystem::create_directories(home + "/fonts");
  const std::u16string hostile = u"Evil\nName\x1B[0m \U0001F600 " + std::u16string(10000, u'x');
  text_test::Face symbols = text_test::named_face(u"!! Symbols Only");
  // Windows Symbol encoding with the character codes in the private-use area, as symbol fonts do.
  text_test::table(symbols, "cmap") = {0,    0,    0, 1,    0,    3, 0, 0, 0, 0, 0, 12, 0, 4, 0,
                                       32,   0,    0, 0,    4,    0, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF,
                                       0,    0,    0xF0, 0x20, 0xFF, 0xFF, 0x0F, 0xE1, 0, 1, 0, 0, 0, 0};
  struct {
    const char* file;
    text_test::Bytes bytes;
  } fonts[] = {
      {"hostile.ttf", text_test::font_file({text_test::named_face(hostile)})},
      {"symbols.ttf", text_test::font_file({symbols})},
      {"plain.ttf", text_test::font_file({text_test::named_face(u"Plain Letters")})},
  };
  for (const auto& font : fonts) {
    std::ofstream(home + "/fonts/" + font.file, std::ios::binary)
        .write(reinterpret_cast<const char*>(font.bytes.data()), static_cast<std::streamsize>(font.bytes.size()));
  }

  const ProgramRun run = run_host({"--plugin", PLUGIN, "--list-params"},
                                  {"XDG_DATA_HOME=" + home, "HOME=" + home, "LSAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines = split(run.out, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::vector<std::string> font_row;
  for (const std::string& line : lines) {
    const std::vector<std::string> row = split(line, '\t');
    // Every parameter is one line of ten columns: no name broke a line or a column.
    ASSERT_EQ(row.size(), 10u) << line.substr(0, 200);
    if (row[1] == "Font") font_row = row;
  }
  ASSERT_FALSE(font_row.empty()) << run.out;
  const std::string& elements = font_row[9];
  EXPECT_TRUE(valid_utf8_without_controls(elements));

  const std::string clean = "Evil Name[0m \xF0\x9F\x98\x80 " + std::string(48, 'x');
  ASSERT_EQ(text::clean_name(clean), clean) << "63 code points, already clean";
  const size_t at = elements.find(clean + "=");
  ASSERT_NE(at, std::string::npos) << elements.substr(0, 400);
  EXPECT_EQ(elements.find("xxx", at + clean.size()), std::string::npos) << "the name was cut, not continued";
  EXPECT_EQ(elements.find(clean, at + 1), std::string::npos) << "listed once";
  EXPECT_NE(elements.find("; Plain Letters="), std::string::npos);
  EXPECT_EQ(elements.find("Symbols Only"), std::string::npos);

  // Values are the fonts' places in the whole catalogue: rising, with a gap where a font is left out.
  std::vector<float> values;
  for (const std::string& element : split(elements, ';')) values.push_back(std::stof(element.substr(element.rfind('=') + 1)));
  ASSERT_GE(values.size(), 12u);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(values[i], static_cast<float>(i));
  for (size_t i = 1; i < values.size(); ++i) EXPECT_LT(values[i - 1], values[i]);
  EXPECT_GT(values.back(), static_cast<float>(values.size() - 1)) << "the symbol font keeps its place";
}

}  // namespace
}  // namespace e2e
