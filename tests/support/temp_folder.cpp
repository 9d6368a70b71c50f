/*
 * Makes and removes the per-test temporary folder. The constructor makes the folder and keeps its
 * UTF-8 path; the helpers join names to it with '/', and on Windows each file system call converts
 * to a wide path so non-ASCII labels work. The destructor removes everything under the folder and
 * ignores errors.
 */
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "platform/wide.h"
#else
#include <stdlib.h>
#endif

namespace tv_test {
namespace {

std::filesystem::path utf8_path(const std::string& path) {
#ifdef _WIN32
  return std::filesystem::path(platform::utf8_to_wide(path));
#else
  return std::filesystem::path(path);
#endif
}

// A new folder whose name begins with label; its UTF-8 path.
std::string make_folder(const std::string& label) {
#ifdef _WIN32
  // GetTempPathW returns 0 on failure, which skips the loop and reaches the throw; otherwise up to
  // 1000 names "label pid-attempt" are tried, since CreateDirectoryW fails when a name exists.
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  std::wstring base(temp, length);
  if (!base.empty() && base.back() == L'\\') base.pop_back();
  for (unsigned attempt = 0; length != 0 && attempt < 1000; ++attempt) {
    const std::wstring candidate = base + L"\\" + platform::utf8_to_wide(label) + L" " +
                                   std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) return platform::wide_to_utf8(candidate);
  }
#else
  // mkdtemp fills XXXXXX in place and returns null on failure, which falls through to the throw.
  std::string pattern = (std::filesystem::temp_directory_path() / (label + "-XXXXXX")).string();
  if (mkdtemp(pattern.data())) return pattern;
#endif
  throw std::runtime_error("cannot make a temporary folder");
}

}  // namespace

TempFolder::TempFolder(const std::string& label) : path_(make_folder(label)) {}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(utf8_path(path_), ignored);
}

std::string TempFolder::folder(const std::string& name) const {
  // create_directories does nothing when the folder exists, so asking twice gives the same path.
  std::filesystem::create_directories(utf8_path(file(name)));
  return file(name) + "/";
}

std::string TempFolder::write(const std::string& relative, const std::vector<unsigned char>& bytes) const {
  const std::filesystem::path full = utf8_path(file(relative));
  // Parent folders come first so a relative path such as "a/b/c.png" works in a fresh folder.
  std::filesystem::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file(relative);
}

}  // namespace tv_test
