// The tracks log: with FX_TRACKS set to a file path, every instance writes, per frame, one line per
// track it holds, so the tracker can be measured on clips whose faces are known. Off, it costs one
// test per frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "face/tracking/face_tracker.h"

namespace face {

class TracksLog {
 public:
  TracksLog() = default;
  ~TracksLog();
  TracksLog(const TracksLog&) = delete;
  TracksLog& operator=(const TracksLog&) = delete;

  // Frame `frame` (counted from 0) at host time `time`: one tab-separated line per track, the box as
  // fractions of the picture with the origin at its top left. The file is made at the first call;
  // one that cannot be made is said once in the host's log and not tried again.
  void write(int64_t frame, double time, const std::vector<FaceTrack>& tracks);

 private:
  std::FILE* file_ = nullptr;
  bool opened_ = false;
};

// The file of the `instance`-th instance (from 1) that logs: the path itself for the first, the
// number put before the extension for the others ("tracks.tsv" gives "tracks.2.tsv").
std::string tracks_log_file(const std::string& path, int32_t instance);

}  // namespace face
