/*
 * Points file descriptor 2 at a pipe and runs a thread that copies everything from the pipe to a
 * saved duplicate of the real standard error. While copying, the thread scans each complete line
 * for the pass prefix and keeps the text after it under the mutex. The destructor restores
 * descriptor 2, which closes the pipe's last write end, so the thread's read loop ends and the
 * thread can be joined.
 */
#include "apps/tarn-live/stderr_tap.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace tarn_live {

namespace {

constexpr const char* kPassPrefix = "passes ms:";

// The loop retries on EINTR and gives up on other errors or zero-byte writes, so reading from the
// pipe goes on either way.
void write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t put = write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    data += put;
    size -= static_cast<size_t>(put);
  }
}

}  // namespace

StderrTap::StderrTap() {
  int ends[2];
  // Helper programs must not inherit the pipe or the saved stream.
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  // Text already buffered in stderr is flushed first, so it reaches the real stream rather than
  // the pipe.
  std::fflush(stderr);
  real_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (real_ < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
    close(ends[0]);
    close(ends[1]);
    if (real_ >= 0) close(real_);
    real_ = -1;
    return;
  }
  close(ends[1]);
  readEnd_ = ends[0];
  thread_ = std::thread(&StderrTap::forward, this);
}

StderrTap::~StderrTap() {
  if (real_ < 0) return;
  std::fflush(stderr);
  // The pipe's last write end closes here, so the reader sees its end.
  dup2(real_, STDERR_FILENO);
  thread_.join();
  close(readEnd_);
  close(real_);
}

std::string StderrTap::pass_times() const {
  std::lock_guard<std::mutex> hold(lock_);
  return lastPassLine_;
}

void StderrTap::forward() {
  std::string line;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(readEnd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    write_all(real_, buffer, static_cast<size_t>(got));
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] != '\n') {
        line += buffer[i];
        continue;
      }
      // Only a line that starts with the prefix is kept; a last line without a newline is never
      // examined.
      if (line.rfind(kPassPrefix, 0) == 0) {
        std::lock_guard<std::mutex> hold(lock_);
        lastPassLine_ = line.substr(std::string(kPassPrefix).size());
      }
      line.clear();
    }
  }
}

}  // namespace tarn_live
