#include "platform/log.h"

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

// Distinct lines remembered; past this, new lines are dropped rather than risk repeating one
// every frame or growing without end.
constexpr size_t kMaxLines = 1024;

struct Log {
  std::mutex mutex;
  std::set<std::string> posted;
  std::vector<std::string> queued;
  std::atomic<LogCallback> callback{nullptr};
  std::atomic<bool> anythingQueued{false};
};

// Freed with the library: lines are posted inside host calls and by detection workers, which end
// before the library is unloaded.
Log& log() {
  static Log instance;
  return instance;
}

void write_fallback(const std::string& line, std::FILE* stream) {
  debugger_output(line + "\n");
  std::fputs(line.c_str(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

void set_log_callback(LogCallback callback) { log().callback.store(callback); }

bool log_once(const std::string& line, std::FILE* fallback) noexcept {
  // Called from error paths, worker threads included: a message that cannot be stored is lost
  // rather than thrown.
  try {
    Log& l = log();
    {
      std::lock_guard<std::mutex> lock(l.mutex);
      if (l.posted.size() >= kMaxLines || !l.posted.insert(line).second) return false;
      if (l.callback.load()) {
        l.queued.push_back(line);
        l.anythingQueued.store(true);
        return true;
      }
    }
    write_fallback(line, fallback);
    return true;
  } catch (...) {
    return false;
  }
}

void flush_log() noexcept {
  try {
    Log& l = log();
    if (!l.anythingQueued.load()) return;
    std::vector<std::string> lines;
    {
      std::lock_guard<std::mutex> lock(l.mutex);
      lines.swap(l.queued);
      l.anythingQueued.store(false);
    }
    const LogCallback callback = l.callback.load();
    for (const std::string& line : lines) {
      if (callback) {
        callback(line.c_str());
      } else {
        write_fallback(line, stderr);
      }
    }
  } catch (...) {
  }
}

}  // namespace platform
