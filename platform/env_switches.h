// Every environment variable the plugin and our programs read, with what it switches; none is read
// anywhere else. They serve tests and diagnosis: with none set everything runs as shipped. A variable
// counts as set whatever its value, an empty one included.
#pragma once

#include <optional>
#include <string>

namespace platform {

// FX_TRACKS=PATH: each instance writes its tracks, a line per track per frame, to PATH (the second
// instance to PATH.2, and so on). Read once per process.
const std::optional<std::string>& tracks_log_path();

// FX_FACE_SYNC: each frame waits on the render thread for the detection of its own picture, so faces
// show from the first frames and equal runs give equal pictures. Read once per process.
bool face_sync();

// TV_DETECTOR_KERNELS=scalar|sse|avx2|avx512: the detector's kernels, instead of the widest set the
// processor runs. Read once per process.
const std::optional<std::string>& detector_kernels();

// FX_PASS_TIMES: the GPU time of each stretch of the frame goes to standard error every 30 frames.
// Read once per process.
bool pass_times();

// FX_PERF: the performance log writes to the first documents folder. Read at every call, so the log
// can be switched on and off without a restart.
bool perf_log();

// FX_DEMO_CLOCK: the effect clock follows the host's time instead of the system clock, so a recorded
// timeline replays identically. Read once per process.
bool demo_clock();

}  // namespace platform
