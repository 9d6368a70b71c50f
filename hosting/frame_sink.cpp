/*
 * Chooses a frame output by the path's suffix: a .png keeps only the last frame it is given and
 * writes it on close, an .mp4 goes to the video writer, and any other path is a folder that gets
 * one numbered PNG per frame. Frames arrive premultiplied and are turned into straight alpha on a
 * copy just before each PNG is written.
 */
#include "hosting/frame_sink.h"

#include <stb_image_write.h>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "hosting/mp4_sink.h"

namespace hosting {

namespace {

// Taking the frame by value means the conversion leaves the caller's frame unchanged.
void write_png(const std::string& path, Frame frame) {
  // PNG holds straight alpha.
  unpremultiply(frame);
  if (!stbi_write_png(path.c_str(), frame.width, frame.height, 4, frame.rgba.data(), frame.width * 4)) {
    throw std::runtime_error("cannot write '" + path + "'");
  }
}

class PngFile : public FrameSink {
 public:
  explicit PngFile(std::string path) : path_(std::move(path)) {}
  // Each write replaces the previous frame; if no frame came before close, no file is written.
  void write(const Frame& frame) override { last_ = frame; }
  void close() override {
    if (!last_.rgba.empty()) write_png(path_, last_);
  }

 private:
  std::string path_;
  Frame last_;
};

class PngFolder : public FrameSink {
 public:
  explicit PngFolder(std::string folder) : folder_(std::move(folder)) {}
  void write(const Frame& frame) override {
    char name[32];
    // Numbering starts at 1 with six digits, so names sort in frame order: frame_000001.png,
    // frame_000002.png.
    std::snprintf(name, sizeof name, "/frame_%06d.png", ++count_);
    write_png(folder_ + name, frame);
  }
  void close() override {}

 private:
  std::string folder_;
  int count_ = 0;
};

bool ends_with(const std::string& path, const char* suffix) {
  const std::string s = suffix;
  if (path.size() < s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only the path is lowercased, so suffixes must be passed in lower case; "CLIP.MP4" then
    // matches ".mp4".
    if (std::tolower(static_cast<unsigned char>(path[path.size() - s.size() + i])) != s[i]) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<FrameSink> open_output(const std::string& path, int width, int height, double fps) {
  const bool single_file = ends_with(path, ".png") || ends_with(path, ".mp4");
  const std::filesystem::path folder =
      single_file ? std::filesystem::path(path).parent_path() : std::filesystem::path(path);
  std::error_code error;
  // Errors from create_directories are ignored because the is_directory check below decides. An
  // empty folder, from a bare file name, is the current directory and needs no creating.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (!folder.empty() && !std::filesystem::is_directory(folder)) {
    throw std::runtime_error("cannot create output folder '" + folder.string() + "'");
  }
  if (ends_with(path, ".png")) return std::make_unique<PngFile>(path);
  if (ends_with(path, ".mp4")) return open_mp4(path, width, height, fps);
  return std::make_unique<PngFolder>(path);
}

}  // namespace hosting
