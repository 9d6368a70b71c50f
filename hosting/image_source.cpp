/*
 * Opens an input by what the path names: a directory becomes a source that decodes its image files
 * one at a time in sorted name order, an existing file with an image extension becomes a still
 * that repeats, and anything else goes to the video reader. Images are decoded to 8-bit RGBA with
 * stb_image once the size in their header passes check_frame_size.
 */
#include <stb_image.h>
#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

#include "hosting/frame_source.h"
#include "hosting/video_source.h"
#include "platform/platform.h"

namespace hosting {

namespace {

// Only a dot after the last slash starts an extension: "a.b/c" gives "" and "Photo.JPG" gives
// "jpg".
std::string lower_extension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool has_image_extension(const std::string& path) {
  static const char* const known[] = {"png", "jpg", "jpeg", "bmp", "tga", "gif", "psd", "hdr", "pnm", "ppm", "pgm"};
  const std::string ext = lower_extension(path);
  return std::any_of(std::begin(known), std::end(known), [&](const char* k) { return ext == k; });
}

class StillImage : public FrameSource {
 public:
  explicit StillImage(Frame frame) : frame_(std::move(frame)) {}
  // Never runs out; the caller's frame count decides how often the picture is rendered, once by
  // default.
  bool next(Frame& frame) override {
    frame = frame_;
    return true;
  }
  int default_frame_count() const override { return 1; }

 private:
  Frame frame_;
};

class ImageFolder : public FrameSource {
 public:
  explicit ImageFolder(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  bool next(Frame& frame) override {
    if (next_ == paths_.size()) return false;
    // Each image is decoded only when asked for, so the folder is not held in memory at once, and
    // a bad file throws only when its turn comes.
    frame = read_image(paths_[next_++]);
    return true;
  }
  int default_frame_count() const override { return static_cast<int>(paths_.size()); }

 private:
  std::vector<std::string> paths_;
  size_t next_ = 0;
};

std::unique_ptr<FrameSource> open_folder(const std::string& folder) {
  std::vector<std::string> names;
  for (const platform::FolderEntry& entry : platform::list_folder(folder)) {
    // Subfolders and files without a listed image extension are skipped.
    if (!entry.isDirectory && has_image_extension(entry.name)) names.push_back(entry.name);
  }
  if (names.empty()) throw std::runtime_error("no images in folder '" + folder + "'");
  // Plain byte order: "frame_10" sorts before "frame_9", and upper-case names before lower-case.
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(folder + "/" + name);
  return std::make_unique<ImageFolder>(std::move(paths));
}

}  // namespace

Frame read_image(const std::string& path) {
  int width = 0, height = 0, channels = 0;
  // The header first: a huge picture is refused before it costs its decoding.
  if (stbi_info(path.c_str(), &width, &height, &channels)) check_frame_size(path, width, height);
  // Asking for 4 channels makes stb expand grey and RGB files to RGBA, so the copy below is width
  // * height * 4 bytes.
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) throw std::runtime_error("cannot read image '" + path + "': " + stbi_failure_reason());
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return frame;
}

std::unique_ptr<FrameSource> open_input(const std::string& path, bool loop_video) {
  if (platform::is_directory(path)) return open_folder(path);
  // Tested after the directory case, so a path that is neither gets this message rather than one
  // from the video reader.
  if (!platform::file_stamp(path)) throw std::runtime_error("cannot read input '" + path + "': no such file or folder");
  if (has_image_extension(path)) return std::make_unique<StillImage>(read_image(path));
  return open_video(path, loop_video);
}

}  // namespace hosting
