// A fresh folder under the system's temporary folder, removed with everything in it at the end of
// the test; by default its name holds characters outside every ANSI code page.
#pragma once

#include <string>

namespace tv_test {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::wstring& label = L"tv \u263A\u65E5\u672C");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // UTF-8, without a trailing separator.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Creates the folder and its parents (UTF-8 path); false when it cannot.
bool make_folders(const std::string& path);
// Writes bytes to a new file (UTF-8 path); false when it cannot.
bool write_file(const std::string& path, const void* data, size_t size);

}  // namespace tv_test
