// Logo values as a host may send them, against a folder of awkward files: the value is cleaned,
// stamped and read the way the brand layer does, and the documents-folder search runs under it.
// A '@' in the input stands for that folder. Nothing may crash, anything that is not a regular
// file (a folder, a FIFO whose read would block the render thread, a symlink loop) is never read,
// and the one good picture decodes whatever the value wraps it in.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "brand/logo_image.h"
#include "brand/logo_path.h"

namespace {

std::string folder;

void write_file(const std::string& path, const std::string& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

bool ends_badly(const std::string& path) {
  if (path.empty()) return false;
  const char c = path.back();
  return c == '\n' || c == '\r' || c == ' ' || c == '"' || c == '\'';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/tv-logo-path-XXXXXX";
  if (!mkdtemp(name)) std::abort();
  folder = name;
  const unsigned char rgba[5 * 3 * 4] = {255, 0, 0, 255};
  if (!stbi_write_png((folder + "/logo.png").c_str(), 5, 3, 4, rgba, 5 * 4)) std::abort();
  write_file(folder + "/damaged.png", "\x89PNG\r\n\x1a\n and then nothing");
  write_file(folder + "/empty.png", "");
  mkdir((folder + "/folder.png").c_str(), 0700);
  mkdir((folder + "/docs").c_str(), 0700);
  mkdir((folder + "/docs/logo.png").c_str(), 0700);  // a folder where the default logo would be
  if (mkfifo((folder + "/fifo.png").c_str(), 0600) != 0) std::abort();
  if (symlink("fifo.png", (folder + "/to_fifo.png").c_str()) != 0) std::abort();
  if (symlink("loop.png", (folder + "/loop.png").c_str()) != 0) std::abort();
  if (symlink("logo.png", (folder + "/Logo.png").c_str()) != 0) std::abort();
  // Larger than any logo file may be, without taking the disk space.
  if (FILE* f = std::fopen((folder + "/huge.png").c_str(), "wb")) {
    if (ftruncate(fileno(f), static_cast<off_t>(brand::kMaxLogoFileBytes) + 2) != 0) std::abort();
    std::fclose(f);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Hosts pass C strings: a value never holds a NUL.
  std::string value;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '@') {
      value += folder;
    } else if (data[i] != 0) {
      value += static_cast<char>(data[i]);
    }
  }
  const std::string path = brand::clean_logo_path(value);
  if (path.size() > value.size() || ends_badly(path)) std::abort();

  const int64_t stamp = brand::logo_file_stamp(path);
  struct stat st {};
  const bool regular = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if ((stamp != 0) != regular) std::abort();
  if (stamp != 0) {
    const auto logo = brand::read_logo(path).image;
    if (path == folder + "/logo.png" && (!logo || logo->width != 5 || logo->height != 3)) std::abort();
    if (path == folder + "/huge.png" && logo) std::abort();
  }

  // The same text as a documents folder: whatever is found lies inside it and is a file.
  const brand::LogoCandidate found = brand::find_default_logo({path + "/"});
  if (!found.path.empty() && (found.path.rfind(path + "/", 0) != 0 || found.stamp == 0)) std::abort();
  return 0;
}
