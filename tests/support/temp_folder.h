// A fresh folder under the system's temporary folder for one test, removed with everything in it
// at the end. Paths are UTF-8 and use '/' between the folder and what the test adds.
#pragma once

#include <string>
#include <vector>

namespace tv_test {

class TempFolder {
 public:
  // The folder's name begins with label (UTF-8), which may hold any character the file system
  // takes. Throws when no folder can be made.
  explicit TempFolder(const std::string& label = "tv");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Without a trailing separator.
  const std::string& path() const { return path_; }
  // With a trailing separator, as documents folders are given.
  std::string slash() const { return path_ + "/"; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // A sub-folder, made on the way, with a trailing separator.
  std::string folder(const std::string& name) const;
  // Writes bytes to path()/relative, making folders on the way; returns the file's path.
  std::string write(const std::string& relative, const std::vector<unsigned char>& bytes) const;

 private:
  std::string path_;
};

}  // namespace tv_test
