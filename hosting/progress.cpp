/*
 * Reports render progress on a stream, as a line redrawn in place on a terminal or as whole lines
 * otherwise. start_progress fixes the stream, the total and the start time. show_progress is
 * called with each new count of finished frames. It prints a single estimate once kEstimateFrames
 * frames after the first are timed, and stays quiet during the first kQuietSeconds. end_progress
 * blanks the in-place line. The caller supplies every time in nanoseconds.
 */
#include "hosting/progress.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>

namespace hosting {

namespace {

// A terminal line is redrawn at least this often when the percentage does not move.
constexpr double kRedrawSeconds = 0.25;

// Rounds to whole seconds and shows at most two units: 3725 s gives "1 h 2 min", 125 s gives "2
// min 5 s", and 59.4 s gives "59 s".
std::string duration_text(double seconds) {
  const long whole = std::lround(seconds);
  char text[48];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%ld h %ld min", whole / 3600, whole % 3600 / 60);
  } else if (whole >= 60) {
    std::snprintf(text, sizeof text, "%ld min %ld s", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld s", whole);
  }
  return text;
}

// A whole line: on a terminal it replaces the in-place line, which is drawn again below it later.
void print_line(Progress& progress, const std::string& text) {
  if (progress.inPlace) {
    // Spaces pad over whatever remains of the previous in-place line.
    const size_t pad = progress.drawn > text.size() ? progress.drawn - text.size() : 0;
    std::fprintf(progress.out, "\r%s%*s\n", text.c_str(), static_cast<int>(pad), "");
    progress.drawn = 0;
  } else {
    std::fprintf(progress.out, "%s\n", text.c_str());
  }
}

}  // namespace

std::string progress_text(int done, int total, double seconds) {
  // With no elapsed time the rate is 0, and no remaining time is shown.
  const double fps = seconds > 0.0 ? done / seconds : 0.0;
  char text[128];
  if (total <= 0) {
    std::snprintf(text, sizeof text, "%d frames, %.1f fps", done, fps);
    return text;
  }
  // 100LL keeps done*100 from overflowing int for large counts; 37 of 120 frames shows 30%.
  std::snprintf(text, sizeof text, "%d/%d frames (%d%%), %.1f fps", done, total, static_cast<int>(100LL * done / total),
                fps);
  if (fps <= 0.0 || done >= total) return text;
  // Remaining time is the frames left divided by the average rate so far: 60 frames left at 12 fps
  // gives "5 s left".
  return text + (", " + duration_text((total - done) / fps) + " left");
}

std::string estimate_text(int total, double seconds_so_far, double seconds_per_frame) {
  // total-1 frames follow the first one and kEstimateFrames of them are measured, so the rest are
  // projected at seconds_per_frame and added to the time already spent.
  const double whole = seconds_so_far + (total - 1 - kEstimateFrames) * seconds_per_frame;
  char rate[64];
  std::snprintf(rate, sizeof rate, " (%.2f s per frame after the first)", seconds_per_frame);
  return std::to_string(total) + " frames, about " + duration_text(whole) + rate;
}

Progress start_progress(FILE* out, double interval, int total, int64_t now_ns) {
  Progress progress;
  progress.out = out;
  // Only a terminal gets the in-place line; a pipe or a file gets whole lines at the interval.
  progress.inPlace = out && isatty(fileno(out));
  progress.interval = interval;
  progress.total = total;
  progress.startNs = progress.firstFrameNs = now_ns;
  return progress;
}

void show_progress(Progress& progress, int done, int64_t now_ns) {
  if (!progress.out) return;
  const double elapsed = (now_ns - progress.startNs) * 1e-9;
  // The per-frame time for the estimate is measured from the end of the first frame, so the first
  // frame's cost is left out.
  if (done == 1) progress.firstFrameNs = now_ns;
  // The estimate is printed once, when exactly 1+kEstimateFrames frames are done, more frames
  // remain, and the projected total run time is at least kQuietSeconds; shorter renders get no
  // estimate.
  if (done == 1 + kEstimateFrames && progress.total > done) {
    const double per_frame = (now_ns - progress.firstFrameNs) * 1e-9 / kEstimateFrames;
    const double whole = elapsed + (progress.total - done) * per_frame;
    if (whole >= kQuietSeconds) print_line(progress, "tarn-host: " + estimate_text(progress.total, elapsed, per_frame));
  }
  // An interval shorter than the quiet start asks for every line from the first frame.
  if (elapsed < std::min(kQuietSeconds, progress.interval)) return;
  // A negative shownNs marks that nothing has been shown yet, which makes the first check due at
  // once.
  const double since_shown = progress.shownNs < 0 ? INFINITY : (now_ns - progress.shownNs) * 1e-9;
  const int percent = progress.total > 0 ? static_cast<int>(100LL * done / progress.total) : -1;
  // On a terminal a line is due when the percentage changes or kRedrawSeconds have passed;
  // elsewhere it is due only after interval seconds.
  const bool due = progress.inPlace ? percent != progress.shownPercent || since_shown >= kRedrawSeconds
                                    : since_shown >= progress.interval;
  if (!due) return;
  const std::string text = "tarn-host: " + progress_text(done, progress.total, elapsed);
  if (progress.inPlace) {
    // Spaces cover the tail of a longer previous line; no terminal escape codes are needed.
    const size_t pad = progress.drawn > text.size() ? progress.drawn - text.size() : 0;
    std::fprintf(progress.out, "\r%s%*s", text.c_str(), static_cast<int>(pad), "");
    progress.drawn = text.size();
  } else {
    print_line(progress, text);
  }
  // The flush makes the in-place line appear, since it has no newline.
  std::fflush(progress.out);
  progress.shownNs = now_ns;
  progress.shownPercent = percent;
}

void end_progress(Progress& progress) {
  if (progress.out && progress.inPlace && progress.drawn > 0) {
    // Overwrites the in-place line with spaces and returns to its start, so later output begins on
    // a clean line.
    std::fprintf(progress.out, "\r%*s\r", static_cast<int>(progress.drawn), "");
    std::fflush(progress.out);
  }
  progress.drawn = 0;
}

}  // namespace hosting
