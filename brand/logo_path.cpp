/*
 * Turns a Logo value into a clean path with a stamp that changes when the file does, and searches
 * the default file names folder by folder.
 */
#include "brand/logo_path.h"

#include "platform/platform.h"

namespace brand {

std::string clean_logo_path(std::string_view value) {
  auto trailing = [](char c) { return c == '\n' || c == '\r' || c == ' ' || c == '"' || c == '\''; };
  auto leading = [](char c) { return c == ' ' || c == '"' || c == '\''; };
  while (!value.empty() && trailing(value.back())) value.remove_suffix(1);
  while (!value.empty() && leading(value.front())) value.remove_prefix(1);
  constexpr std::string_view kFileScheme = "file://";
  if (value.substr(0, kFileScheme.size()) == kFileScheme) value.remove_prefix(kFileScheme.size());
  return std::string(value);
}

int64_t logo_file_stamp(const std::string& path) {
  const auto stamp = platform::file_stamp(path);
  if (!stamp) return 0;
  const int64_t seconds = stamp->modifiedNs / 1000000000;
  // A file of 500 bytes modified at second 10 gives 10 x 1000003 + 500 + 1 = 10000531; the + 1
  // keeps an empty file from second 0 off the 0 that means not found.
  return seconds * 1000003 + static_cast<int64_t>(stamp->size) + 1;
}

LogoCandidate find_default_logo(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    for (const char* name : kLogoFileNames) {
      const std::string path = folder + name;
      if (const int64_t stamp = logo_file_stamp(path)) return {path, stamp};
    }
  }
  return {};
}

}  // namespace brand
