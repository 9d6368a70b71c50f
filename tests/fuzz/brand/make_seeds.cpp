// Writes the logo fuzzers' starting corpora: one small picture per format, and fails unless each one
// decodes as a logo (a corpus of unreadable seeds would leave the decoders unexplored); and a few
// inputs of the large-picture target (format, width and height little-endian, colour).
#include <cstdio>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "brand/logo_image.h"

namespace {

bool write_bytes(const std::string& path, const unsigned char* bytes, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_logo_seeds PICTURE_FOLDER LARGE_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int w = 5, h = 3;
  std::vector<unsigned char> rgba(w * h * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 37);
  bool written = stbi_write_png((folder + "/seed.png").c_str(), w, h, 4, rgba.data(), w * 4) &&
                 stbi_write_bmp((folder + "/seed.bmp").c_str(), w, h, 4, rgba.data()) &&
                 stbi_write_tga((folder + "/seed.tga").c_str(), w, h, 4, rgba.data()) &&
                 stbi_write_jpg((folder + "/seed.jpg").c_str(), w, h, 3, rgba.data(), 80);
  stbi_write_tga_with_rle = 0;
  written = written && stbi_write_tga((folder + "/seed_raw.tga").c_str(), w, h, 3, rgba.data());
  // A one-frame 2 x 2 GIF: header, 2-colour table, image block with a minimal LZW stream.
  static const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0, 255,  0,    0, 0,  0,
                                      255, ',', 0,   0,   0,   0,   2, 0, 2, 0, 0,    2, 2, 0x44, 0x01, 0, ';'};
  written = written && write_bytes(folder + "/seed.gif", gif, sizeof gif);
  // A 3000 x 2000 PNG, a 5000 x 1 TGA, a BMP claiming 20000 x 20000.
  const std::string large = argv[2];
  static const unsigned char png[] = {2, 0xB8, 0x0B, 0xD0, 0x07, 0x40, 0x80, 0xC0, 0x99};
  static const unsigned char tga[] = {1, 0x88, 0x13, 0x01, 0x00, 0x10, 0x20, 0x30, 0x40};
  static const unsigned char bmp[] = {0, 0x20, 0x4E, 0x20, 0x4E, 0x01, 0x02, 0x03, 0x04};
  written = written && write_bytes(large + "/png_3000x2000", png, sizeof png) &&
            write_bytes(large + "/tga_5000x1", tga, sizeof tga) && write_bytes(large + "/bmp_claim", bmp, sizeof bmp);
  if (!written) {
    std::fprintf(stderr, "make_logo_seeds: cannot write the seeds into %s\n", folder.c_str());
    return 1;
  }

  const struct {
    const char* name;
    int width, height;
  } seeds[] = {{"seed.png", w, h}, {"seed.bmp", w, h},     {"seed.tga", w, h},
               {"seed.jpg", w, h}, {"seed_raw.tga", w, h}, {"seed.gif", 2, 2}};
  int bad = 0;
  for (const auto& seed : seeds) {
    const auto logo = brand::read_logo(folder + "/" + seed.name).image;
    if (!logo || logo->width != seed.width || logo->height != seed.height) {
      std::fprintf(stderr, "make_logo_seeds: %s does not decode as a %d x %d logo\n", seed.name, seed.width,
                   seed.height);
      ++bad;
    }
  }
  return bad == 0 ? 0 : 1;
}
