/*
 * Creates folder chains and writes files named by UTF-8 paths: make_folders converts each level
 * for CreateDirectoryW, and write_file opens through platform::open_file and fails on a short
 * write or a failed close.
 */
#include "tests/win/wide_files.h"

#include <windows.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/wide.h"

namespace tv_test {

bool make_folders(const std::string& path) {
  if (platform::is_directory(path)) return true;
  const size_t slash = path.find_last_of('\\');
  // Parents are made first because each CreateDirectoryW call makes one level; slash > 0 stops the
  // recursion at a leading separator.
  if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash))) return false;
  return CreateDirectoryW(platform::utf8_to_wide(path).c_str(), nullptr) != 0;
}

bool write_file(const std::string& path, const void* data, size_t size) {
  FILE* file = platform::open_file(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace tv_test
