// tarn-host's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hosting/progress.h"

namespace tarn_host {

struct Options {
  std::string plugin;  // empty: the plugin built beside tarn-host
  bool info = false;
  bool listParams = false;
  bool sync = false;          // each frame waits for its face detection (FX_FACE_SYNC)
  std::string input;          // empty: the built-in demo scene
  std::string output;         // empty: out/demo.mp4 for the demo
  bool overwrite = false;     // an existing output may be replaced
  int width = 0, height = 0;  // 0: the input's size (1280x720 for the demo)
  int frames = 0;             // 0: the input's own count
  double fps = 0.0;           // 0: the input's own rate, else 30
  std::optional<float> bpm, phase;
  std::vector<std::string> params;  // NAME=VALUE
  int pad = 0;
  bool quiet = false;  // no progress: errors and the closing line only
  double progressInterval =
      hosting::kDefaultProgressInterval;  // seconds between progress lines when stderr is not a terminal
};

// Parses the command line. Answers an exit code when tarn-host should stop at once (--help) and
// throws std::runtime_error with a one-line reason for a malformed command line.
std::optional<int> parse_options(int argc, char** argv, Options* options);

}  // namespace tarn_host
