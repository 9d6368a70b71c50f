// Reads the process's own standard error on the way through, to show the plugin's "passes ms:"
// lines (its per-pass GPU times) on the overlay. Everything is still written to the real stream.
#pragma once

#include <mutex>
#include <string>
#include <thread>

namespace tarn_live {

class StderrTap {
 public:
  // Leaves standard error untouched when the pipe cannot be made.
  StderrTap();
  // Puts the real standard error back and forwards what is still in the pipe.
  ~StderrTap();
  StderrTap(const StderrTap&) = delete;
  StderrTap& operator=(const StderrTap&) = delete;

  // The plugin's newest pass times, after "passes ms:"; empty before the first.
  std::string pass_times() const;

 private:
  void forward();

  int real_ = -1;
  int readEnd_ = -1;
  mutable std::mutex lock_;
  std::string lastPassLine_;
  std::thread thread_;
};

}  // namespace tarn_live
