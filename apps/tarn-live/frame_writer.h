// Feeds a frame sink (the MP4 encoder, the loopback camera) on a thread of its own at a steady
// frame rate, so a slow encoder costs the render loop frames of the output, never time.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "hosting/frame_sink.h"

namespace tarn_live {

class FrameWriter {
 public:
  // The sink's own failures name what it writes.
  FrameWriter(std::unique_ptr<hosting::FrameSink> sink, double fps);
  ~FrameWriter();
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // How many output frames are due at this many seconds since the first (0 when none): the render
  // loop reads the picture back only then.
  int due(double seconds) const;
  // Queues the picture as the next `copies` frames; drops it when the writer is far behind.
  void push(const hosting::Frame& frame, int copies);
  // A write failure not yet reported, once; the output stops at it.
  std::string take_error();
  // Completes the output; answers a failure not yet reported, or empty.
  std::string close();
  int dropped() const { return dropped_; }

 private:
  void write();

  std::unique_ptr<hosting::FrameSink> sink_;
  double fps_;
  long long queued_ = 0;
  int dropped_ = 0;

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::pair<hosting::Frame, int>> queue_;
  bool closing_ = false;
  std::string error_;
  bool reported_ = false;
  std::thread thread_;
};

}  // namespace tarn_live
