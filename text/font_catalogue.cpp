#include "text/font_catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/platform.h"
#include "text/clean_name.h"
#include "text/embedded_fonts.h"
#include "text/font_names.h"
#include "text/latin_letters.h"
#include "text/utf8.h"

namespace text {
namespace {

bool has_font_extension(const std::string& name) {
  if (name.size() <= 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

void scan_font_file(const std::string& path, std::vector<ScannedFace>& found) {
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
    if (auto name = face_name(read, offsets[k])) {
      ScannedFace face;
      face.entry.displayName = std::move(name->shown);
      face.entry.filePath = path;
      face.entry.faceIndex = static_cast<int32_t>(k);
      face.entry.hasLatinLetters = face_has_latin_letters(read, offsets[k]);
      face.rawName = std::move(name->raw);
      found.push_back(std::move(face));
    }
  }
  std::fclose(file);
}

// name, or when it is taken name with the first free " 2", " 3", ... still within the length cap.
std::string free_name(const std::string& name, const std::set<std::string>& taken) {
  if (taken.count(name) == 0) return name;
  const std::vector<uint32_t> code_points = decode_utf8(name);
  for (int number = 2;; ++number) {
    const std::string suffix = " " + std::to_string(number);
    std::string candidate;
    const size_t room = kMaxNameCodePoints - suffix.size();
    for (size_t i = 0; i < code_points.size() && i < room; ++i) append_utf8(candidate, code_points[i]);
    candidate = clean_name(candidate) + suffix;
    if (taken.count(candidate) == 0) return candidate;
  }
}

}  // namespace

void scan_font_folder(const std::string& folder, int depth, std::vector<ScannedFace>& found) {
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

  std::vector<ScannedFace> installed;
  for (const std::string& folder : folders) scan_font_folder(folder, 0, installed);
  // std::string compares as unsigned bytes, shorter first on a common prefix. Faces spelt alike
  // are one entry. Faces spelt differently stay apart even when their names clean to the same
  // text: the first spelling keeps the name, the others are numbered in the order of their
  // spellings after every name found has been taken, so each keeps its name from scan to scan.
  std::stable_sort(installed.begin(), installed.end(), [](const ScannedFace& a, const ScannedFace& b) {
    return a.entry.displayName != b.entry.displayName ? a.entry.displayName < b.entry.displayName
                                                      : a.rawName < b.rawName;
  });
  installed.erase(std::unique(installed.begin(), installed.end(),
                              [](const ScannedFace& a, const ScannedFace& b) { return a.rawName == b.rawName; }),
                  installed.end());
  std::set<std::string> taken;
  for (const FontEntry& entry : catalogue) taken.insert(entry.displayName);
  for (const ScannedFace& face : installed) taken.insert(face.entry.displayName);
  std::string previous;
  for (ScannedFace& face : installed) {
    if (catalogue.size() >= kMaxCatalogueEntries) break;
    FontEntry& entry = face.entry;
    const bool repeated = !previous.empty() && entry.displayName == previous;
    previous = entry.displayName;
    if (repeated) {
      entry.displayName = free_name(entry.displayName, taken);
      taken.insert(entry.displayName);
    }
    catalogue.push_back(std::move(entry));
  }
  return catalogue;
}

std::vector<size_t> offered_fonts(const FontCatalogue& catalogue) {
  std::vector<size_t> offered;
  for (size_t i = 0; i < catalogue.size(); ++i) {
    if (catalogue[i].hasLatinLetters) offered.push_back(i);
  }
  return offered;
}

const FontCatalogue& font_catalogue() {
  static std::once_flag once;
  static FontCatalogue catalogue;
  std::call_once(once, [] { catalogue = build_font_catalogue(platform::font_folders()); });
  return catalogue;
}

}  // namespace text
