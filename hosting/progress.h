// How far a render has come, on standard error: one line redrawn in place on a terminal, a line
// every few seconds into a log, so a long render never looks like a hang.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace hosting {

// Renders of at most this many frames finish too soon for progress to help.
constexpr int kFewFrames = 10;
constexpr double kDefaultProgressInterval = 5.0;

struct Progress {
  FILE* out = nullptr;  // null: shows nothing
  bool inPlace = false;
  double interval = kDefaultProgressInterval;  // seconds between lines when not in place
  int total = -1;                              // -1: until the input ends
  int64_t startNs = 0;
  int64_t shownNs = 0;
  int shownPercent = -1;
  size_t drawn = 0;  // characters of the line now on the terminal
};

// "12/300 frames (4%), 2.5 fps, 1 min 55 s left"; without a total, frames and rate only.
std::string progress_text(int done, int total, double seconds);

// Progress for a render of `total` frames (-1: unknown) to `out`, or a silent one for a short
// render; in place when `out` is a terminal.
Progress start_progress(FILE* out, double interval, int total, int64_t now_ns);
// Called after each frame: shows the count when it is due.
void show_progress(Progress& progress, int done, int64_t now_ns);
// Wipes the in-place line so whatever is printed next starts on a clean line.
void end_progress(Progress& progress);

}  // namespace hosting
