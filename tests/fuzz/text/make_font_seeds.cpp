// Writes the font-file fuzz target's seeds into the folder given: every embedded font cut down to
// its first 48 glyphs (small inputs let mutations reach every table), one whole font, and one of
// them with CFF outlines instead, name-keyed and CID-keyed (charstrings with hints and subroutines).
#include <fstream>
#include <string>

#include "font_fixtures.h"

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
  for (const bool cid_keyed : {false, true}) {
    const text_test::Bytes cff = text_test::cff_table(text_test::cff_outlines(5, 48, cid_keyed)).bytes;
    write(cid_keyed ? "cid_keyed.otf" : "name_keyed.otf", text_test::font_file({text_test::cff_face(5, 48, cff)}));
  }
  return 0;
}
