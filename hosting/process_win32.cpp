// Windows: the hosts render images and folders of images; video, which goes through ffmpeg helper
// programs, is left to the Linux build.
#include <stdexcept>

#include "hosting/process.h"

namespace hosting {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, Pipe) {
  throw std::runtime_error("video needs " + argv[0] + ", which the hosts run only on Linux; use images");
}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::read_exact(void*, size_t) { return false; }

std::string ChildProcess::read_all() { return std::string(); }

bool ChildProcess::write_all(const void*, size_t) { return false; }

bool ChildProcess::finish() { return false; }

}  // namespace hosting
