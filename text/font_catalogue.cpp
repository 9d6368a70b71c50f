#include "text/font_catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

#include "platform/platform.h"
#include "text/embedded_fonts.h"
#include "text/font_names.h"

namespace text {
namespace {

bool has_font_extension(const std::string& name) {
  if (name.size() <= 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

void scan_font_file(const std::string& path, std::vector<FontEntry>& found) {
  const auto stamp = platform::file_stamp(path);
  if (!stamp || stamp->size > kMaxFontFileBytes) return;
  FILE* file = platform::open_file(path, "rb");
  if (!file) return;
  const uint64_t size = stamp->size;
  // Offsets come from the file itself; checking them against its size keeps every seek in range.
  const ReadAt read = [file, size](uint64_t offset, size_t count, unsigned char* out) {
    if (offset > size || count > size - offset) return false;
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, count, file) == count;
  };
  const std::vector<uint32_t> offsets = font_face_offsets(read);
  for (size_t k = 0; k < offsets.size(); ++k) {
    if (auto name = face_display_name(read, offsets[k])) {
      FontEntry entry;
      entry.displayName = std::move(*name);
      entry.filePath = path;
      entry.faceIndex = static_cast<int32_t>(k);
      found.push_back(std::move(entry));
    }
  }
  std::fclose(file);
}

}  // namespace

void scan_font_folder(const std::string& folder, int depth, std::vector<FontEntry>& found) {
  if (depth >= kMaxScanDepth || found.size() > kMaxScannedFaces) return;
  for (const platform::FolderEntry& item : platform::list_folder(folder)) {
    const std::string path = platform::join_path(folder, item.name);
    if (item.isDirectory) {
      scan_font_folder(path, depth + 1, found);
    } else if (has_font_extension(item.name)) {
      scan_font_file(path, found);
    }
  }
}

FontCatalogue build_font_catalogue(const std::vector<std::string>& folders) {
  FontCatalogue catalogue;
  FontEntry pixel;
  pixel.displayName = "Built-in Pixel";
  catalogue.push_back(pixel);
  for (const FontEntry& entry : embedded_fonts()) catalogue.push_back(entry);

  std::vector<FontEntry> installed;
  for (const std::string& folder : folders) scan_font_folder(folder, 0, installed);
  // std::string compares as unsigned bytes, shorter first on a common prefix.
  std::stable_sort(installed.begin(), installed.end(),
                   [](const FontEntry& a, const FontEntry& b) { return a.displayName < b.displayName; });
  std::string last;
  for (FontEntry& entry : installed) {
    if (catalogue.size() >= kMaxCatalogueEntries) break;
    if (entry.displayName == last) continue;
    last = entry.displayName;
    catalogue.push_back(std::move(entry));
  }
  return catalogue;
}

const FontCatalogue& font_catalogue() {
  static std::once_flag once;
  static FontCatalogue catalogue;
  std::call_once(once, [] { catalogue = build_font_catalogue(platform::font_folders()); });
  return catalogue;
}

}  // namespace text
