// Three documents folders under a fresh temporary root, as the switches see them (each ending in
// a separator), and the sources that point the log at them instead of the user's folders.
#pragma once

#include <string>
#include <vector>

#include "framework/perf/perf_switches.h"
#include "tests/support/temp_folder.h"

namespace perf_test {

class DocsFolders {
 public:
  // The folders are made unless create is false (a documents folder that does not exist).
  explicit DocsFolders(bool create = true);

  const std::vector<std::string>& folders() const { return folders_; }
  const std::string& root() const { return root_.path(); }
  void add_marker_file(size_t folder) const;
  void add_marker_folder(size_t folder) const;
  // Lines of folder's perf.log; empty when there is no such file.
  std::vector<std::string> log_lines(size_t folder) const;
  // Every file under the root, as paths relative to it.
  std::vector<std::string> files() const;

  // FX_PERF is *variable; the folders are these.
  framework::perf::PerfSources sources(const bool* variable) const;

 private:
  tv_test::TempFolder root_;
  std::vector<std::string> folders_;
};

}  // namespace perf_test
