// Folders and files made through the wide-character calls, for paths outside every ANSI code page.
#pragma once

#include <cstddef>
#include <string>

namespace tv_test {

// Creates the folder and its parents (UTF-8 path); false when it cannot.
bool make_folders(const std::string& path);
// Writes bytes to a new file (UTF-8 path); false when it cannot.
bool write_file(const std::string& path, const void* data, size_t size);

}  // namespace tv_test
