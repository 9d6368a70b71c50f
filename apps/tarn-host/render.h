// The host's render loop: one GL instance of the plugin, fed frame after frame as a host would.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosting/frame_source.h"
#include "hosting/loaded_plugin.h"
#include "hosting/params.h"

namespace tarn_host {

using namespace hosting;

struct RenderJob {
  std::string output;
  int width = 0, height = 0;  // 0: the viewport follows the input frames (resize, code 23)
  int frames = -1;            // -1: until the source ends
  double fps = 30.0;
  std::optional<float> bpm, phase;
  int pad = 0;
  std::vector<ParamSetting> settings;
  std::function<void(int written)> frameWritten;  // after each frame reaches the output
};

// Renders the job in a headless GL context of its own; answers the number of frames written.
// Throws with a one-line reason; the instance is de-instantiated (code 19) on every path.
int render(const Plugin& plugin, FrameSource& source, const RenderJob& job);

}  // namespace tarn_host
