// Writes the font-file fuzz target's seeds into the folder given: every embedded font cut down to
// its first 48 glyphs (small inputs let mutations reach every table), and one whole font.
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
  return 0;
}
