/*
 * Checks that text::clean_name makes a name one line: it drops or spaces control, separator and
 * bidi characters, folds whitespace runs, trims both ends and cuts at kMaxNameCodePoints. Each
 * table row pairs an input with its expected output, and a failure prints the row's label.
 * append_utf8 is checked at each encoded length and for values UTF-8 cannot carry.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/clean_name.h"
#include "text/utf8.h"

namespace {

struct NameCase {
  // Streamed after a failed expectation so the failing row can be told apart.
  const char* what;
  std::string name;
  std::string cleaned;
};

TEST(CleanName, GivesOneLineWithoutControlsOrReordering) {
  const NameCase cases[] = {
      {"plain", "Noto Sans", "Noto Sans"},
      {"accents and emoji kept", "Caf\xC3\xA9 \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"line breaks and tabs are spaces", "Two\r\nLines\tTab", "Two Lines Tab"},
      {"runs folded, ends trimmed", " \t A  \xC2\xA0\xE2\x80\x83 B \n", "A B"},
      {"line and paragraph separators are spaces", "A\xE2\x80\xA8" "B\xE2\x80\xA9" "C", "A B C"},
      {"escape sequences lose their escape", "A\x1B[31mB\x07", "A[31mB"},
      {"nul, DEL and C1 dropped", std::string("A\0B\x7F" "C\xC2\x85" "D\xC2\x9B", 10), "ABC D"},
      {"bidi overrides, isolates and marks dropped",
       "\xE2\x80\xAE" "A\xE2\x81\xA6" "B\xE2\x80\x8F" "C\xD8\x9C\xEF\xBB\xBF", "ABC"},
      {"joiners kept", "A\xE2\x80\x8D" "B", "A\xE2\x80\x8D" "B"},
      {"only controls", "\x01\x1B\n\t", ""},
      {"surrogates as code points", "A\xED\xA0\xBD", "A\xEF\xBF\xBD"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(text::clean_name(c.name), c.cleaned) << c.what;
}

TEST(CleanName, CutsAtTheCapOnACodePointBoundary) {
  // Every 'x' is one byte and one code point, so the result is exactly the cap's count of them.
  EXPECT_EQ(text::clean_name(std::string(10000, 'x')), std::string(text::kMaxNameCodePoints, 'x'));
  // Four-byte code points: 63 of them, never a partial sequence.
  std::string faces;
  for (int i = 0; i < 100; ++i) faces += "\xF0\x9F\x98\x80";
  EXPECT_EQ(text::clean_name(faces), faces.substr(0, 4 * text::kMaxNameCodePoints));
  // A cut falling on a space leaves no space at the end; dropped characters do not count.
  const std::string before_space = std::string(62, 'a') + " b";
  // The input is 64 code points: the cap of 63 keeps the 62 letters and the space, then the
  // trailing space is trimmed, leaving 62.
  EXPECT_EQ(text::clean_name(before_space), std::string(62, 'a'));
  // The 100 escapes are dropped before counting, so the 63 c's fill the cap and only the 'd' is
  // cut.
  EXPECT_EQ(text::clean_name(std::string(100, '\x1B') + std::string(63, 'c') + "d"), std::string(63, 'c'));
}

TEST(AppendUtf8, EncodesEveryLengthAndReplacesWhatUtf8CannotCarry) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0x41, "A"},           {0x7FF, "\xDF\xBF"},         {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"}, {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},      {0x110000, "\xEF\xBF\xBD"},      {0xFFFFFFFF, "\xEF\xBF\xBD"},
  };
  // The code point is streamed in hex on failure to name the row.
  for (const auto& [code_point, expected] : cases) {
    std::string out;
    text::append_utf8(out, code_point);
    EXPECT_EQ(out, expected) << std::hex << code_point;
  }
}

}  // namespace
