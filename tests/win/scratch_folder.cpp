/*
 * Gives each test a uniquely named folder under the system temporary path and deletes it, contents
 * first, when the ScratchFolder goes away. It also creates folder chains and writes files named by
 * UTF-8 paths. Paths are kept in UTF-8 and converted to UTF-16 for each wide Win32 call.
 */
#include "tests/win/scratch_folder.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "platform/platform.h"
#include "platform/wide.h"

namespace tv_test {
namespace {

// Empties each folder depth-first before RemoveDirectoryW, which removes only empty folders; the .
// and .. entries are skipped so the walk does not loop back onto itself or its parent.
void remove_tree(const std::wstring& path) {
  WIN32_FIND_DATAW item;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &item);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = item.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        remove_tree(child);
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(find, &item));
    FindClose(find);
  }
  RemoveDirectoryW(path.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder(const std::wstring& label) {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0) throw std::runtime_error("no temporary folder");
  std::wstring base(temp, length);
  // GetTempPathW ends its result with a backslash; dropping it keeps path() free of a trailing
  // separator.
  if (base.back() == L'\\') base.pop_back();
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::wstring candidate = base + L"\\" + label + L" " +
                                   std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
    // CreateDirectoryW fails on a name that already exists, so a clash moves on to the next
    // attempt number.
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = platform::wide_to_utf8(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch folder");
}

ScratchFolder::~ScratchFolder() { remove_tree(platform::utf8_to_wide(path_)); }

bool make_folders(const std::string& path) {
  if (platform::is_directory(path)) return true;
  const size_t slash = path.find_last_of('\\');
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
