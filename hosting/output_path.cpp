/*
 * Classifies an output path by its form and checks, before rendering, that writing it replaces no
 * input, replaces no existing file unless allowed, and that its folder takes a new file.
 * output_kind reads a trailing separator as a folder and otherwise the extension.
 * numbered_frame_name and is_numbered_frame share the frame_NNNNNN.png pattern, so the overwrite
 * check looks for the names a folder output writes. Files are compared by filesystem equivalence,
 * not by spelling.
 */
#include "hosting/output_path.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/platform.h"

namespace hosting {

namespace fs = std::filesystem;

namespace {

constexpr const char* kKinds = "NAME.png (the last frame), NAME.mp4 (H.264 video) or FOLDER/ (numbered PNGs)";

// Only the path's characters are lowered, so suffix must be given in lower case: "photo.PNG"
// matches ".png".
bool ends_with(const std::string& path, const char* suffix) {
  const std::string s = suffix;
  if (path.size() < s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(path[path.size() - s.size() + i])) != s[i]) return false;
  }
  return true;
}

// Any error, such as either path not existing, counts as not the same file, so an output yet to be
// made never matches an input.
bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

// A name a folder output writes: frame_ and six digits, then .png.
bool is_numbered_frame(const std::string& name) {
  // 16 is "frame_" (6 characters), six digits and ".png" (4); the digits sit at positions 6 to 11.
  if (name.size() != 16 || name.compare(0, 6, "frame_") != 0 || !ends_with(name, ".png")) return false;
  for (size_t i = 6; i < 12; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace

OutputKind output_kind(const std::string& path) {
  const fs::path parsed = fs::u8path(path);
  // A path whose last part is empty, such as "out/", has no file name and so asks for a folder; an
  // empty path falls through to the checks below.
  if (!path.empty() && !parsed.has_filename()) return OutputKind::png_folder;
  if (platform::is_directory(path)) {
    throw std::runtime_error("'" + path + "' is a folder: end it with / to write numbered PNGs into it");
  }
  // Extensions match in any case, so "OUT.MP4" is a video.
  if (ends_with(path, ".png")) return OutputKind::png_file;
  if (ends_with(path, ".mp4")) return OutputKind::mp4_file;
  throw std::runtime_error("cannot write '" + path + "': an output is " + kKinds);
}

// Zero-padded to six digits: index 7 gives "frame_000007.png".
std::string numbered_frame_name(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.png", index);
  return name;
}

std::string output_folder(const std::string& path, OutputKind kind) {
  // A folder output's path is its own folder; for "a/b.png" the folder is "a", and for "b.png" it
  // is empty.
  if (kind == OutputKind::png_folder) return path;
  return fs::u8path(path).parent_path().u8string();
}

void check_not_overwriting(const std::string& path, OutputKind kind, const std::vector<std::string>& inputs,
                           bool overwrite) {
  const fs::path output = fs::u8path(path);
  std::error_code error;
  // For a single file only two things matter: whether it is one of the inputs, and whether it
  // already exists.
  if (kind != OutputKind::png_folder) {
    for (const std::string& input : inputs) {
      if (same_file(output, fs::u8path(input))) {
        throw std::runtime_error("'" + path + "' is the input '" + input + "': an input is never written over");
      }
    }
    // A missing output, or one whose existence cannot be read, needs no permission to be written.
    if (!fs::exists(output, error)) return;
    if (fs::is_directory(output, error)) throw std::runtime_error("'" + path + "' is a folder, not a file");
    if (!overwrite) throw std::runtime_error("'" + path + "' exists: give -y (--overwrite) to replace it");
    return;
  }
  // A folder that does not exist yet holds nothing to replace.
  if (!fs::is_directory(output, error)) return;
  const auto refuse_input = [&](const std::string& input) {
    throw std::runtime_error("'" + path + "' holds the input '" + input + "': an input is never written over");
  };
  for (const std::string& input : inputs) {
    // An input that is the folder itself is refused, as well as any frame file inside it.
    if (same_file(fs::u8path(input), output)) refuse_input(input);
  }
  // Each entry named like a written frame is first checked against the inputs; without overwrite
  // the first such entry throws.
  for (const platform::FolderEntry& entry : platform::list_folder(path)) {
    if (entry.isDirectory || !is_numbered_frame(entry.name)) continue;
    for (const std::string& input : inputs) {
      if (same_file(output / fs::u8path(entry.name), fs::u8path(input))) refuse_input(input);
    }
    if (!overwrite) {
      throw std::runtime_error("'" + path + "' already holds numbered frames (" + entry.name +
                               "): give -y (--overwrite) to replace them");
    }
  }
}

void check_folder_writable(const std::string& folder) {
  // An empty folder means the current one, which is shown and probed as ".".
  const std::string shown = folder.empty() ? "." : folder;
  if (!platform::is_directory(shown)) throw std::runtime_error("there is no folder '" + shown + "' to write in");
  // Permissions alone do not tell (a read-only file system, a root user): a file made and removed does.
  const std::string probe =
      platform::join_path(shown, ".tarn-write-check-" + std::to_string(platform::steady_clock_ns()));
  FILE* file = platform::open_file(probe, "wb");
  if (!file) throw std::runtime_error("cannot write in folder '" + shown + "'");
  std::fclose(file);
  std::error_code error;
  // Removal errors are ignored: the probe has already answered whether the folder is writable.
  fs::remove(fs::u8path(probe), error);
}

}  // namespace hosting
