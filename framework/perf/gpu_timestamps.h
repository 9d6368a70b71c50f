// GPU timestamps around an instance's frames: four begin/end pairs used in turn, so a frame's GPU
// time is read a few frames later, once it has come back, and the render thread never waits.
#pragma once

#include <array>

#include "framework/perf/perf_log.h"
#include "gl/gl.h"

namespace framework::perf {

struct TimestampRing {
  std::array<GLuint, 8> queries{};  // pair i: begin 2i, end 2i + 1; all 0 until first use
  std::array<bool, 4> pending{};
  int current = 0;
};

// Adds every pair whose timestamps have come back to window, then stamps the current pair's begin
// unless that pair is still in flight (its frame then goes untimed).
void stamp_frame_begin(TimestampRing& ring, PerfWindow& window);
// Stamps the current pair's end and moves to the next pair, unless the pair was still in flight.
void stamp_frame_end(TimestampRing& ring);
// Deletes the queries in the current context; the next stamp makes them again.
void release_timestamps(TimestampRing& ring);

}  // namespace framework::perf
