// Writes one small picture per logo format as the fuzzer's starting corpus.
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_logo_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int w = 5, h = 3;
  std::vector<unsigned char> rgba(w * h * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 37);
  bool ok = stbi_write_png((folder + "/seed.png").c_str(), w, h, 4, rgba.data(), w * 4) &&
            stbi_write_bmp((folder + "/seed.bmp").c_str(), w, h, 4, rgba.data()) &&
            stbi_write_tga((folder + "/seed.tga").c_str(), w, h, 4, rgba.data()) &&
            stbi_write_jpg((folder + "/seed.jpg").c_str(), w, h, 3, rgba.data(), 80);
  stbi_write_tga_with_rle = 0;
  ok = ok && stbi_write_tga((folder + "/seed_raw.tga").c_str(), w, h, 3, rgba.data());
  // A one-frame GIF: header, 2-colour table, image block with a minimal LZW stream.
  static const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0, 255, 0, 0, 0, 0, 255,
                                      ',', 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 2, 0x44, 0x01, 0, ';'};
  if (FILE* f = std::fopen((folder + "/seed.gif").c_str(), "wb")) {
    ok = ok && std::fwrite(gif, 1, sizeof gif, f) == sizeof gif;
    std::fclose(f);
  }
  return ok ? 0 : 1;
}
