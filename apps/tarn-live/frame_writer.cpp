/*
 * The render loop asks due how many output frames the elapsed time calls for, then pushes one
 * picture with that many copies. The writer thread drains the queue into the sink, sharing queue_,
 * closing_ and error_ with callers under lock_. A sink failure stops the thread and is reported
 * once, by take_error or close. close joins the thread before closing the sink.
 */
#include "apps/tarn-live/frame_writer.h"

#include <cmath>
#include <stdexcept>

namespace tarn_live {

namespace {

constexpr size_t kMaxQueued = 4;

}  // namespace

FrameWriter::FrameWriter(std::unique_ptr<hosting::FrameSink> sink, double fps)
    : sink_(std::move(sink)), fps_(fps), thread_(&FrameWriter::write, this) {}

FrameWriter::~FrameWriter() { close(); }

int FrameWriter::due(double seconds) const {
  // At 30 fps, 0.1 s gives floor(3) + 1 = 4 frames due in all. Subtracting queued_, which also
  // counts dropped and refused copies, leaves what is still owed.
  const long long total = static_cast<long long>(std::floor(seconds * fps_)) + 1;
  return static_cast<int>(std::max(0LL, total - queued_));
}

void FrameWriter::push(const hosting::Frame& frame, int copies) {
  if (copies <= 0) return;
  queued_ += copies;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!error_.empty() || closing_) return;
    // With at least kMaxQueued entries queued, back() exists, so its repeat count can take the
    // extra copies.
    if (queue_.size() >= kMaxQueued) {
      dropped_ += copies;
      // The frame before it is repeated instead, so the output keeps its length.
      queue_.back().second += copies;
      return;
    }
    queue_.emplace_back(frame, copies);
  }
  wake_.notify_one();
}

std::string FrameWriter::take_error() {
  std::lock_guard<std::mutex> hold(lock_);
  if (error_.empty() || reported_) return "";
  reported_ = true;
  return error_;
}

std::string FrameWriter::close() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (closing_) return "";
    closing_ = true;
  }
  wake_.notify_one();
  thread_.join();
  // After the join, only this thread touches error_, so it is read without the lock.
  if (error_.empty()) {
    try {
      sink_->close();
    } catch (const std::exception& failure) {
      error_ = failure.what();
    }
  }
  return reported_ ? "" : error_;
}

void FrameWriter::write() {
  for (;;) {
    std::pair<hosting::Frame, int> next;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [this] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) return;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      for (int i = 0; i < next.second; ++i) sink_->write(next.first);
    } catch (const std::exception& failure) {
      std::lock_guard<std::mutex> hold(lock_);
      error_ = failure.what();
      queue_.clear();
      return;
    }
  }
}

}  // namespace tarn_live
