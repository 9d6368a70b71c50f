#include "hosting/progress.h"

#include <unistd.h>
#include <cmath>

namespace hosting {

namespace {

// A terminal line is redrawn at least this often when the percentage does not move.
constexpr double kRedrawSeconds = 0.25;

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

}  // namespace

std::string progress_text(int done, int total, double seconds) {
  const double fps = seconds > 0.0 ? done / seconds : 0.0;
  char text[128];
  if (total <= 0) {
    std::snprintf(text, sizeof text, "%d frames, %.1f fps", done, fps);
    return text;
  }
  std::snprintf(text, sizeof text, "%d/%d frames (%d%%), %.1f fps", done, total, static_cast<int>(100LL * done / total),
                fps);
  if (fps <= 0.0 || done >= total) return text;
  return text + (", " + duration_text((total - done) / fps) + " left");
}

Progress start_progress(FILE* out, double interval, int total, int64_t now_ns) {
  Progress progress;
  if (total >= 0 && total <= kFewFrames) return progress;
  progress.out = out;
  progress.inPlace = out && isatty(fileno(out));
  progress.interval = interval;
  progress.total = total;
  progress.startNs = progress.shownNs = now_ns;
  return progress;
}

void show_progress(Progress& progress, int done, int64_t now_ns) {
  if (!progress.out) return;
  const double since_shown = (now_ns - progress.shownNs) * 1e-9;
  const int percent = progress.total > 0 ? static_cast<int>(100LL * done / progress.total) : -1;
  const bool due = progress.inPlace ? percent != progress.shownPercent || since_shown >= kRedrawSeconds
                                    : since_shown >= progress.interval;
  if (!due) return;
  const std::string text = "tarn-host: " + progress_text(done, progress.total, (now_ns - progress.startNs) * 1e-9);
  if (progress.inPlace) {
    // Spaces cover the tail of a longer previous line; no terminal escape codes are needed.
    const size_t pad = progress.drawn > text.size() ? progress.drawn - text.size() : 0;
    std::fprintf(progress.out, "\r%s%*s", text.c_str(), static_cast<int>(pad), "");
    progress.drawn = text.size();
  } else {
    std::fprintf(progress.out, "%s\n", text.c_str());
  }
  std::fflush(progress.out);
  progress.shownNs = now_ns;
  progress.shownPercent = percent;
}

void end_progress(Progress& progress) {
  if (progress.out && progress.inPlace && progress.drawn > 0) {
    std::fprintf(progress.out, "\r%*s\r", static_cast<int>(progress.drawn), "");
    std::fflush(progress.out);
  }
  progress.drawn = 0;
}

}  // namespace hosting
