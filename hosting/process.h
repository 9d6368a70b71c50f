// Runs a helper program (ffmpeg, ffprobe) from an argument vector, never through a shell, so
// user-given file names reach it verbatim.
#pragma once

#include <sys/types.h>
#include <cstdio>
#include <string>
#include <vector>

namespace hosting {

class ChildProcess {
 public:
  enum class Pipe { read_stdout, write_stdin };

  // Starts argv[0] (looked up on PATH) with one pipe to it; its standard error goes to a scratch
  // file so a failure can be reported in one line. Throws when the program cannot start.
  ChildProcess(const std::vector<std::string>& argv, Pipe pipe);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Reads exactly size bytes; false at the end of the stream (a partial tail counts as the end).
  bool read_exact(void* data, size_t size);
  // Reads everything up to the end of the stream.
  std::string read_all();
  // False when the child stopped listening.
  bool write_all(const void* data, size_t size);

  // Closes the pipe and waits; true when the child exited with status 0. The last line the child
  // wrote to its standard error is kept for the error message.
  bool finish();
  const std::string& last_error_line() const { return lastErrorLine_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  FILE* errors_ = nullptr;
  std::string lastErrorLine_;
};

}  // namespace hosting
