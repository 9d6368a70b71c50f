/*
 * Writes the tracks log. TracksLog::write asks the platform for the log path on every call and
 * returns at once when there is none. On the first call with a path, it takes the next number from
 * a counter shared by every instance in the process and opens the matching file once. It then
 * writes a header row, then one row per track each frame, and flushes. A file that cannot be
 * opened leaves file_ null with opened_ set, so later calls return without trying again.
 */
#include "face/tracking/tracks_log.h"

#include <atomic>
#include <optional>

#include "platform/env_switches.h"
#include "platform/log.h"
#include "platform/platform.h"

namespace face {

namespace {

// Process-wide count of instances that have started logging; the pre-increment in write hands out
// 1, 2, 3 and so on, one per instance, even across threads.
std::atomic<int32_t> loggingInstances{0};

}  // namespace

std::string tracks_log_file(const std::string& path, int32_t instance) {
  if (instance <= 1) return path;
  const size_t name = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  // A dot counts only after the last separator and not right after it: "dir/.hidden" gives
  // "dir/.hidden.2", and "a.b/tracks" gives "a.b/tracks.2" rather than splitting at the
  // directory's dot.
  const bool has_extension = dot != std::string::npos && (name == std::string::npos || dot > name + 1);
  const std::string number = "." + std::to_string(instance);
  return has_extension ? path.substr(0, dot) + number + path.substr(dot) : path + number;
}

TracksLog::~TracksLog() {
  if (file_) std::fclose(file_);
}

void TracksLog::write(int64_t frame, double time, const std::vector<FaceTrack>& tracks) {
  const std::optional<std::string>& path = platform::tracks_log_path();
  if (!path) return;
  if (!opened_) {
    opened_ = true;
    const std::string file = tracks_log_file(*path, ++loggingInstances);
    file_ = platform::open_file(file, "w");
    if (!file_) {
      platform::log_once("Tarn Vistara: the tracks log " + file + " (FX_TRACKS) cannot be written");
      return;
    }
    std::fputs("frame\ttime\tid\tx0\ty0\tx1\ty1\talpha\tconfidence\tmisses\tconfirmed\n", file_);
  }
  if (!file_) return;
  for (const FaceTrack& t : tracks) {
    // uv has its origin at the bottom left; a viewer's picture at the top left.
    std::fprintf(file_, "%lld\t%.6f\t%d\t%.6f\t%.6f\t%.6f\t%.6f\t%.4f\t%.4f\t%d\t%d\n", static_cast<long long>(frame),
                 time, t.id, t.box[0], 1.0f - t.box[3], t.box[2], 1.0f - t.box[1], t.alpha, t.confidence, t.misses,
                 t.confirmed ? 1 : 0);
  }
  // Flushed every frame, so each frame's rows are in the file even if the log is never closed.
  std::fflush(file_);
}

}  // namespace face
