// The live input: a camera, a looping video or folder, or a still image, decoded on a thread of its
// own so the render loop only ever picks up the newest finished frame and never waits for one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "hosting/frame_source.h"

namespace tarn_live {

class LiveInput {
 public:
  // Opens the input and decodes its first frame on the calling thread, so a missing camera or an
  // unreadable file is reported before any window opens. An empty name means the first camera.
  // Throws with a one-line reason.
  explicit LiveInput(const std::string& name);
  ~LiveInput();
  LiveInput(const LiveInput&) = delete;
  LiveInput& operator=(const LiveInput&) = delete;

  // The first frame, premultiplied.
  const hosting::Frame& first() const { return first_; }
  const std::string& name() const { return name_; }
  // Frames per second the input delivers (30 for a still image or when the file gives none).
  double frame_rate() const { return fps_; }

  // Swaps the newest frame not yet taken into *frame; false when none has arrived since.
  bool take(hosting::Frame* frame);
  // A decoding failure since the last call, or empty; the last frame stays on screen.
  std::string take_error();

 private:
  void decode();

  std::string name_;
  bool camera_ = false;
  double fps_ = 30.0;
  hosting::Frame first_;
  std::unique_ptr<hosting::FrameSource> source_;

  std::mutex lock_;
  std::condition_variable wake_;
  hosting::Frame newest_;
  bool fresh_ = false;
  bool stop_ = false;
  std::string error_;
  std::thread thread_;
};

}  // namespace tarn_live
