// One-line messages for the host's log: a logo or font that cannot be used, a shader that does not
// compile, a detector that cannot run. Each distinct line is written once per process, never per
// frame.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

using LogCallback = void (*)(const char* line);

// The host's log function (null: none). Lines posted while it is set wait for flush_log.
void set_log_callback(LogCallback callback);

// Posts `line` (no line end) unless the same line was posted before. With a host log function
// set it is queued for flush_log; without one it goes at once to the debugger output and to
// `fallback`. Any thread may post. False when the line had been posted already (or could not be
// stored).
bool log_once(const std::string& line, std::FILE* fallback = stderr) noexcept;

// Hands the queued lines to the host's log function. Runs on the host's own thread (inside its
// calls into the plugin), because a host's log function need not be safe to call from ours.
void flush_log() noexcept;

}  // namespace platform
