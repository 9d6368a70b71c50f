// How far a render has come, on standard error: one line redrawn in place on a terminal, a line
// every few seconds into a log, so a long render never looks like a hang. A render that ends
// within a couple of seconds shows nothing; one that will take longer says so after its first
// frames, with an estimate of the whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace hosting {

// Nothing is shown before a render has run this long.
constexpr double kQuietSeconds = 2.0;
constexpr double kDefaultProgressInterval = 5.0;
// Frames timed for the estimate, after the first: that one also compiles and warms up.
constexpr int kEstimateFrames = 2;

struct Progress {
  FILE* out = nullptr;  // null: shows nothing
  bool inPlace = false;
  double interval = kDefaultProgressInterval;  // seconds between lines when not in place
  int total = -1;                              // -1: until the input ends
  int64_t startNs = 0;
  int64_t firstFrameNs = 0;
  int64_t shownNs = -1;  // -1: nothing shown yet
  int shownPercent = -1;
  size_t drawn = 0;  // characters of the line now on the terminal
};

// "12/300 frames (4%), 2.5 fps, 1 min 55 s left"; without a total, frames and rate only.
std::string progress_text(int done, int total, double seconds);
// "300 frames, about 6 min (1.20 s per frame after the first)".
std::string estimate_text(int total, double seconds_so_far, double seconds_per_frame);

// Progress for a render of `total` frames (-1: unknown) to `out` (null: silent); in place when
// `out` is a terminal.
Progress start_progress(FILE* out, double interval, int total, int64_t now_ns);
// Called after each frame: shows the estimate and the count when they are due.
void show_progress(Progress& progress, int done, int64_t now_ns);
// Wipes the in-place line so whatever is printed next starts on a clean line.
void end_progress(Progress& progress);

}  // namespace hosting
