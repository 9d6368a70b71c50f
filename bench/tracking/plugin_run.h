// A clip through the plugin itself: its Face effect made from the plugin's own description in this
// process, driven through plugMain as a host drives it, with its own readback, worker schedule,
// detector and tracker.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench/tracking/clips.h"
#include "face/tracking/face_tracker.h"

namespace tracking_bench {

class PluginRun {
 public:
  // False with `error` set when there is no GL or the plugin does not initialise.
  bool open(std::string& error);
  ~PluginRun();

  // Every frame of the clip, shrunk to the default detection size (so the detector sees the pixels a
  // 1280 x 720 host would hand it, while the frames cost a quarter to draw), at host times
  // frame ÷ 30; `seen` receives the tracks after each frame. False with `error` set when the plugin
  // refuses an instance or a frame.
  bool run(const Clip& clip, const std::function<void(int, const std::vector<face::FaceTrack>&)>& seen,
           std::string& error);

 private:
  struct State;
  State* state_ = nullptr;
};

}  // namespace tracking_bench
