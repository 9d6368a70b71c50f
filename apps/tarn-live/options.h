// tarn-live's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarn_live {

struct Options {
  std::string plugin;               // empty: the plugin built beside tarn-live
  std::string input;                // empty: the first camera
  std::vector<std::string> params;  // NAME=VALUE
  std::string preset;               // loaded at start
  std::string savePreset;           // written at exit
  std::string record;               // MP4 of the effect's output
  bool overwrite = false;           // an existing --record file may be replaced
  std::string v4l2Out;              // loopback camera device
  int frames = 0;                   // 0: until the window is closed
  std::string screenshot;           // the window after the last frame
  int width = 0, height = 0;        // window size; 0: fitted to the input
  bool hidePanel = false;
  bool listPanel = false;
  bool sync = false;
  bool passTimes = false;
};

// Answers an exit code when tarn-live should stop at once (--help); throws std::runtime_error with a
// one-line reason for a malformed command line.
std::optional<int> parse_options(int argc, char** argv, Options* options);

}  // namespace tarn_live
