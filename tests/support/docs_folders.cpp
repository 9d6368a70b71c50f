/*
 * Builds three documents folders, docs, onedrive and profile, each with the same subfolder, under
 * a temporary root, and stores each path with a trailing slash. Tests use it to plant the perf_on
 * marker as a file or folder, read a folder's perf.log, list every file under the root, and get
 * PerfSources that read the switch from a bool and return these folders.
 */
#include "tests/support/docs_folders.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace perf_test {

DocsFolders::DocsFolders(bool create) {
  for (const char* name : {"docs", "onedrive", "profile"}) {
    const fs::path folder = fs::path(root_.path()) / name / "TarnFX";
    if (create) fs::create_directories(folder);
    folders_.push_back(folder.string() + "/");
  }
}

void DocsFolders::add_marker_file(size_t folder) const { std::ofstream(folders_.at(folder) + "perf_on"); }

void DocsFolders::add_marker_folder(size_t folder) const { fs::create_directories(folders_.at(folder) + "perf_on"); }

std::vector<std::string> DocsFolders::log_lines(size_t folder) const {
  std::vector<std::string> lines;
  std::ifstream in(folders_.at(folder) + "perf.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> DocsFolders::files() const {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root_.path())) {
    if (!entry.is_directory()) found.push_back(fs::relative(entry.path(), root_.path()).string());
  }
  return found;
}

framework::perf::PerfSources DocsFolders::sources(const bool* variable) const {
  // The bool is read through the pointer on each call, so a test can change it after sources()
  // returns; the folder list is copied into the lambda.
  return {[variable] { return *variable; }, [folders = folders_] { return folders; }};
}

}  // namespace perf_test
