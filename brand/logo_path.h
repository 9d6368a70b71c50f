// Which logo file to show: the user's Logo value cleaned up, or the first default logo found in the
// TarnFX documents folders, together with a stamp that changes when the file is rewritten.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brand {

// Tried in each documents folder, in this order.
constexpr std::array<const char*, 6> kLogoFileNames = {"logo.png", "Logo.png",  "LOGO.png",
                                                       "logo.jpg", "logo.jpeg", "Logo.jpg"};

// Strips what hosts and file dialogs wrap paths in: trailing newlines, spaces and quotes, leading
// spaces and quotes, then one "file://" prefix. Percent escapes are left as they are.
std::string clean_logo_path(std::string_view value);

// Modification second x 1000003 + size + 1; 0 when the file cannot be found.
int64_t logo_file_stamp(const std::string& path);

struct LogoCandidate {
  std::string path;
  int64_t stamp = 0;
};

// The first of kLogoFileNames that exists, folder by folder; an empty path with stamp 0 when none.
// Each folder ends in a path separator.
LogoCandidate find_default_logo(const std::vector<std::string>& folders);

}  // namespace brand
