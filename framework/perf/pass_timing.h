// GPU time of each stretch of the frame, for diagnosis: with FX_PASS_TIMES set when the library
// loads, eight marks split every frame and their averages go to standard error every 30 frames.
// It waits for the GPU at the end of each frame, so it is never on by default.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "gl/gl.h"

namespace framework::perf {

// The stretch each mark begins, in frame order.
enum PassMark { kMarkStab, kMarkFields, kMarkHist, kMarkPre, kMarkState, kMarkMain, kMarkBlit, kMarkDebris };
constexpr int kPassMarks = 8;
constexpr int32_t kPassReportFrames = 30;

struct PassTiming {
  bool on = false;
  std::array<GLuint, kPassMarks> queries{};  // all 0 until first use
  std::array<bool, kPassMarks> pending{};
  int running = -1;
  std::array<double, kPassMarks> sums{};  // ms
  int32_t frames = 0;                     // since the last report
};

// The timing of the GL context current on this thread, shared by every instance on it; made on first
// use, switched on when FX_PASS_TIMES was set at load.
PassTiming& process_pass_timing();

// Ends the running mark's query and begins mark's.
void begin_mark(PassTiming& timing, PassMark mark);
// Ends the running mark, waits for every pending one and adds it; every 30th frame prints the
// "passes ms:" line of the averages to out and starts the sums again.
void end_pass_frame(PassTiming& timing, FILE* out);

// A benchmark's clock on the stretches: called at every mark and, with kPassMarks, at the frame's
// end. Null in a host; set before any frame and left alone while frames run.
using MarkObserver = void (*)(int mark);
inline MarkObserver g_markObserver = nullptr;

// The calls the frame makes: nothing but a flag test when the timing is off.
inline void pass_mark(PassMark mark) {
  if (g_markObserver) g_markObserver(mark);
  PassTiming& timing = process_pass_timing();
  if (timing.on) begin_mark(timing, mark);
}
inline void pass_frame_end() {
  if (g_markObserver) g_markObserver(kPassMarks);
  PassTiming& timing = process_pass_timing();
  if (timing.on) end_pass_frame(timing, stderr);
}

}  // namespace framework::perf
