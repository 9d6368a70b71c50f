/*
 * Opens the sink that an output path names. The path's kind decides the class, and the path's
 * folder is created and probed for writing first. Then a PngFile, a PngFolder or the MP4 sink is
 * returned. PngFile keeps a copy of each frame and writes only the last one on close; PngFolder
 * writes each frame at once under the next number, counting from 1.
 */
#include "hosting/output_sink.h"

#include <stb_image_write.h>
#include <filesystem>
#include <stdexcept>

#include "hosting/mp4_sink.h"
#include "hosting/output_path.h"
#include "platform/platform.h"

namespace hosting {

namespace {

// The frame is taken by value, so unpremultiplying changes a copy and not the caller's frame; the
// row stride is width*4 bytes, four bytes per RGBA pixel.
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
  void write(const Frame& frame) override { last_ = frame; }
  void close() override {
    // If no frame was written, no file is made.
    if (!last_.rgba.empty()) write_png(path_, last_);
  }

 private:
  std::string path_;
  Frame last_;
};

class PngFolder : public FrameSink {
 public:
  explicit PngFolder(std::string folder) : folder_(std::move(folder)) {}
  // ++count_ runs before naming, so the first frame is frame_000001.png; folder_ already ends in a
  // separator, so plain concatenation is enough.
  void write(const Frame& frame) override { write_png(folder_ + numbered_frame_name(++count_), frame); }
  void close() override {}

 private:
  std::string folder_;  // ends in a separator
  int count_ = 0;
};

}  // namespace

std::unique_ptr<FrameSink> open_output(const std::string& path, int width, int height, double fps) {
  const OutputKind kind = output_kind(path);
  const std::string folder = output_folder(path, kind);
  std::error_code error;
  // Creation errors are ignored here; the directory test below decides, so a folder that already
  // existed also passes.
  if (!folder.empty()) std::filesystem::create_directories(std::filesystem::u8path(folder), error);
  if (!folder.empty() && !platform::is_directory(folder)) {
    throw std::runtime_error("cannot create output folder '" + folder + "'");
  }
  check_folder_writable(folder);
  switch (kind) {
    case OutputKind::png_file: return std::make_unique<PngFile>(path);
    case OutputKind::mp4_file: return open_mp4(path, width, height, fps);
    case OutputKind::png_folder: break;
  }
  return std::make_unique<PngFolder>(path);
}

}  // namespace hosting
