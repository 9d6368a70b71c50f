// Writes the font-file fuzz target's seeds into the folder given: every embedded font cut down to
// its first 48 glyphs (small inputs let mutations reach every table), one whole font, and one of
// them with CFF outlines instead, name-keyed and CID-keyed (charstrings with hints and subroutines;
// in the name-keyed one, glyph 2 draws with every other operator).
#include <fstream>
#include <string>

#include "tests/support/font_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  auto write = [&](const std::string& name, const text_test::Bytes& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  for (int font = 1; font <= 8; ++font) {
    write("small" + std::to_string(font) + ".ttf", text_test::font_file({text_test::small_face(font, 48)}));
  }
  write("share_tech_mono.ttf", text_test::embedded_file(6));
  using namespace text_test;
  for (const bool cid_keyed : {false, true}) {
    CffFont cff = cff_outlines(5, 48, cid_keyed);
    if (!cid_keyed) {
      cff.charstrings[2] =
          charstring({500,    10,          20,         30,        40,         kHstemhm, 5,         6,          kVstemhm,
                      7,      8,           kHintmask,  raw(0xF0), 100,        kHmoveto, 40,        kVmoveto,   10,
                      20,     30,          kHlineto,   10,        20,         kVlineto, 10,        20,         30,
                      40,     15,          kHvcurveto, 10,        20,         30,       40,        kVhcurveto, 5,
                      10,     20,          30,         40,        kHhcurveto, 5,        10,        20,         30,
                      40,     kVvcurveto,  1,          2,         3,          4,        5,         6,          7,
                      8,      kRcurveline, 1,          2,         3,          4,        5,         6,          7,
                      8,      kRlinecurve, kCntrmask,  raw(0xF0), 1,          2,        3,         4,          5,
                      6,      7,           8,          9,         10,         11,       12,        50,         kFlex,
                      1,      2,           3,          4,         5,          6,        7,         kHflex,     1,
                      2,      3,           4,          5,         6,          7,        8,         9,          kHflex1,
                      1,      2,           3,          4,         5,          6,        7,         8,          9,
                      10,     11,          kFlex1,     raw(255),  raw(0),     raw(1),   raw(0x80), raw(0),     raw(28),
                      raw(0), raw(9),      kRlineto,   kEndchar});
    }
    write(cid_keyed ? "cid_keyed.otf" : "name_keyed.otf", font_file({cff_face(5, 48, cff_table(cff).bytes)}));
  }
  return 0;
}
