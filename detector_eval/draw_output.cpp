/*
 * Decides where drawn pictures go and writes them. open_draw_target runs first and fixes whether
 * the target is one file or a folder. drawn_path then gives one path per input and records in the
 * target the folder names it has handed out. save_picture writes the picture as PNG or JPEG,
 * chosen by extension.
 */
#include "detector_eval/draw_output.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace detector_eval {

namespace {

namespace fs = std::filesystem;

// The extension with its dot, lowered byte by byte, so "Face.JPG" gives ".jpg"; a path without one
// gives an empty string.
std::string lower_extension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

bool is_jpeg(const std::string& path) {
  const std::string ext = lower_extension(path);
  return ext == ".jpg" || ext == ".jpeg";
}

}  // namespace

bool open_draw_target(const std::string& out, bool several, DrawTarget& target, std::string& error) {
  std::error_code ec;
  target.path = out;
  // A failed directory check reads as not a folder, while a trailing '/' makes a folder even when
  // nothing exists there yet.
  target.folder = several || fs::is_directory(out, ec) || (!out.empty() && out.back() == '/');
  if (!target.folder) {
    if (is_jpeg(out) || lower_extension(out) == ".png") return true;
    error = "--draw " + out + ": a file for one picture must end in .png or .jpg";
    return false;
  }
  fs::create_directories(out, ec);
  if (!fs::is_directory(out)) {
    error = "--draw " + out + ": cannot make this folder" + (ec ? " (" + ec.message() + ")" : "");
    return false;
  }
  return true;
}

std::string drawn_path(DrawTarget& target, const std::string& input) {
  std::error_code ec;
  // With the error-code overload, a target file that does not exist yet is not equivalent to the
  // input, so its path is returned.
  if (!target.folder) return fs::equivalent(target.path, input, ec) ? std::string() : target.path;
  const std::string stem = fs::path(input).stem().string();
  const std::string ext = is_jpeg(input) ? ".jpg" : ".png";
  // Tries face.jpg, then face-2.jpg, face-3.jpg and so on, skipping the input file itself and
  // names already handed out; files already in the folder are not checked.
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? stem + ext : stem + "-" + std::to_string(n) + ext;
    const fs::path path = fs::path(target.path) / name;
    if (!fs::equivalent(path, input, ec) && target.used.insert(name).second) return path.string();
  }
}

bool save_picture(const BgrImage& picture, const std::string& path, std::string& error) {
  std::vector<unsigned char> rgb(picture.pixels.size());
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    rgb[i] = picture.pixels[i + 2];
    rgb[i + 1] = picture.pixels[i + 1];
    rgb[i + 2] = picture.pixels[i];
  }
  const int written =
      is_jpeg(path) ? stbi_write_jpg(path.c_str(), picture.width, picture.height, 3, rgb.data(), 90)
                    : stbi_write_png(path.c_str(), picture.width, picture.height, 3, rgb.data(), picture.width * 3);
  if (written) return true;
  error = "cannot write " + path;
  return false;
}

}  // namespace detector_eval
