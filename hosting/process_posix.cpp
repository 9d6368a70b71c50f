/*
 * Runs a helper program with one pipe to its standard input or output, and captures its standard
 * error in a temporary file. The constructor makes a close-on-exec pipe, passes the child one end
 * as a standard stream and keeps the other. The read and write loops retry after interruptions.
 * finish closes the kept end, waits for the child and keeps the last non-empty line of its error
 * output. The destructor calls finish, so a started child is waited for even without an explicit
 * call.
 */
#include "hosting/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <stdexcept>

#include "hosting/spawn.h"

namespace hosting {

namespace {

// Reads the whole error file from its start, drops trailing line breaks and returns what follows
// the last newline left: "a\nb\n\n" gives "b".
std::string last_nonempty_line(FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const size_t start = text.find_last_of('\n');
  return start == std::string::npos ? text : text.substr(start + 1);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, Pipe pipe) {
  int ends[2];
  // O_CLOEXEC keeps both ends from being inherited across exec; the child receives its end only as
  // the standard stream set below.
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe to " + argv[0]);
  // If tmpfile fails, the child's error output is not redirected and no error line is kept.
  errors_ = std::tmpfile();
  const int child_end = pipe == Pipe::read_stdout ? ends[1] : ends[0];
  fd_ = pipe == Pipe::read_stdout ? ends[0] : ends[1];

  StandardStreams streams;
  (pipe == Pipe::read_stdout ? streams.out : streams.in) = child_end;
  if (errors_) streams.err = fileno(errors_);
  pid_ = spawn_program(argv, streams);
  // The parent closes its copy of the child's end, so a reader sees end of stream when the child
  // exits, and a child reading input sees it once fd_ is closed.
  close(child_end);
  if (pid_ < 0) {
    close(fd_);
    fd_ = -1;
    if (errors_) std::fclose(errors_);
    errors_ = nullptr;
    throw std::runtime_error("cannot run " + argv[0] + " (is it installed?)");
  }
}

ChildProcess::~ChildProcess() { finish(); }

bool ChildProcess::read_exact(void* data, size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = read(fd_, bytes + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes means end of stream, so a short tail returns false, with the partial bytes
    // already copied.
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

std::string ChildProcess::read_all() {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return text;
    text.append(buffer, static_cast<size_t>(got));
  }
}

bool ChildProcess::write_all(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t put = write(fd_, bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

bool ChildProcess::finish() {
  // A second call does nothing and returns false, so the destructor's call after an explicit
  // finish waits for nothing.
  if (pid_ < 0) return false;
  // The pipe is closed before waiting, so a child reading standard input sees its end and can
  // exit; waiting first could block both sides.
  close(fd_);
  fd_ = -1;
  const int status = wait_program(pid_);
  pid_ = -1;
  if (errors_) {
    lastErrorLine_ = last_nonempty_line(errors_);
    std::fclose(errors_);
    errors_ = nullptr;
  }
  // A child ended by a signal counts as a failure, just like a nonzero exit.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace hosting
