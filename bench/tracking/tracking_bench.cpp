// The face tracker measured on moving clips with exact truth: every clip is drawn frame by frame,
// detected at the plugin's default detection size with the plugin's own detector and conversion,
// then fed to the tracker every frame waiting for its detection and on the real-time schedule.
// CLEAR-MOT scores per clip and overall, against the raw detections as drawn boxes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/guarded_main.h"
#include "bench/tracking/clips.h"
#include "bench/tracking/mot_scores.h"
#include "bench/tracking/plugin_run.h"
#include "bench/tracking/schedules.h"
#include "detector/facedetect.h"
#include "detector_eval/draw_output.h"
#include "face/detection/detection_input.h"
#include "face/detection/detector_records.h"
#include "face/tracking/face_tracker.h"
#include "platform/env_switches.h"

namespace tracking_bench {
namespace {

// All that one detection pass over a clip yields, indexed by frame, so every scoring and the sweep
// reuse it and the detector runs once per clip. `clip` points into the vector make_clips returned,
// which must outlive the run.
struct ClipRun {
  const Clip* clip = nullptr;
  std::vector<std::vector<TrueFace>> truth;               // per frame
  std::vector<std::vector<face::FaceObservation>> found;  // per frame, uv space
  std::vector<std::vector<bool>> detected;                // per frame and true face
};

// Turns a uv box (x0, y0, x1, y1, y up) into frame pixels with y down, so uv box[3] gives the
// pixel top. E.g. {0.25, 0.1, 0.5, 0.4}: x 320..640, y (1 - 0.4) × 720 = 432 to (1 - 0.1) × 720 =
// 648.
DrawnBox drawn_box(const float box[4], int id, float alpha, bool confirmed) {
  DrawnBox b;
  b.id = id;
  b.x0 = box[0] * kClipWidth, b.x1 = box[2] * kClipWidth;
  b.y0 = (1 - box[3]) * kClipHeight, b.y1 = (1 - box[1]) * kClipHeight;
  b.alpha = alpha, b.confirmed = confirmed;
  return b;
}

// The observations the tracker would take as faces, as boxes without identity.
std::vector<DrawnBox> raw_boxes(const std::vector<face::FaceObservation>& found, const face::TrackerSettings& s) {
  std::vector<DrawnBox> boxes;
  for (const face::FaceObservation& o : found) {
    // Applies the tracker's own size limit and acceptance with the given settings; kept boxes get
    // id 0, full alpha and confirmed, so the scorer treats them as drawn but without identity.
    if (o.x1 - o.x0 > s.maxBox || !face::acceptable(o, s)) continue;
    const float box[4] = {o.x0, o.y0, o.x1, o.y1};
    boxes.push_back(drawn_box(box, 0, 1, true));
  }
  return boxes;
}

// Renders, shrinks to the default detection size, detects and converts to uv with the default
// strictness; found, truth and detected grow in step, one entry per frame. False only when the
// renderer cannot open.
bool detect_clip(const Clip& clip, ClipRun& run, std::string& error) {
  ClipRenderer renderer;
  if (!renderer.open(clip, error)) return false;
  run.clip = &clip;
  const detector::DetectionSize size = face::detection_size(kClipWidth, kClipHeight, 1.0f);
  ClipFrame frame;
  const face::TrackerSettings defaults;
  for (int i = 0; i < clip.frames; ++i) {
    renderer.render(i, frame);
    const detector_eval::BgrImage small = detector_eval::resize_bgr(frame.picture, size.width, size.height);
    const std::vector<detector::FaceDetection> faces =
        detector::detect_faces(small.pixels.data(), small.width, small.height, small.row_step());
    // Default settings here must match those raw_boxes uses elsewhere, since `detected` is
    // computed from these observations.
    run.found.push_back(face::observations_from_detections(faces, size.width, size.height, defaults.strict));
    const std::vector<DrawnBox> raw = raw_boxes(run.found.back(), defaults);
    std::vector<bool> detected;
    for (const TrueFace& t : frame.faces) {
      bool hit = false;
      // A true face counts as detected when any raw box overlaps it by kMatchIou, the same
      // threshold the scorer pairs with.
      for (const DrawnBox& b : raw) hit = hit || iou(t, b) >= kMatchIou;
      detected.push_back(hit);
    }
    run.truth.push_back(frame.faces);
    run.detected.push_back(std::move(detected));
  }
  return true;
}

std::pair<int, int> fast_face(const Clip& clip) { return {clip.fastActor, clip.fastFace}; }

// One-pixel rectangle with corners clamped into the picture, so a box running off the frame is
// drawn along the edge.
void outline(detector_eval::BgrImage& p, double x0, double y0, double x1, double y1, const unsigned char bgr[3]) {
  const int l = std::clamp(int(x0), 0, p.width - 1), r = std::clamp(int(x1), 0, p.width - 1);
  const int t = std::clamp(int(y0), 0, p.height - 1), b = std::clamp(int(y1), 0, p.height - 1);
  const auto put = [&](int x, int y) { std::copy(bgr, bgr + 3, &p.pixels[(size_t(y) * p.width + x) * 3]); };
  for (int x = l; x <= r; ++x) put(x, t), put(x, b);
  for (int y = t; y <= b; ++y) put(l, y), put(r, y);
}

// Every tenth frame of the clip with its true faces (green counted, yellow not), the detection's
// faces (blue) and the tracker's drawn boxes (red), every frame waiting for its detection.
bool draw_clip(const Clip& clip, const ClipRun& run, const std::string& folder, std::string& error) {
  ClipRenderer renderer;
  if (!renderer.open(clip, error)) return false;
  const unsigned char green[3] = {0, 255, 0}, yellow[3] = {0, 255, 255}, blue[3] = {255, 64, 0}, red[3] = {0, 0, 255};
  std::vector<std::vector<DrawnBox>> drawn(run.truth.size());
  // Default schedule and settings: every frame waits for its detection. Tracks are gathered for
  // all frames first because replay must run from frame 0, while only every tenth frame is drawn.
  replay(run.found, {}, {}, [&](int frame, const std::vector<face::FaceTrack>& tracks) {
    for (const face::FaceTrack& t : tracks) {
      if (t.confirmed && t.alpha >= kDrawnAlpha) drawn[size_t(frame)].push_back(drawn_box(t.box, t.id, t.alpha, true));
    }
  });
  ClipFrame frame;
  for (int i = 0; i < clip.frames; i += 10) {
    renderer.render(i, frame);
    for (const TrueFace& t : frame.faces) outline(frame.picture, t.x0, t.y0, t.x1, t.y1, t.counted ? green : yellow);
    for (const DrawnBox& b : raw_boxes(run.found[size_t(i)], {})) outline(frame.picture, b.x0, b.y0, b.x1, b.y1, blue);
    // Grown by 2 pixels so the red outline does not cover a blue raw box at the same place.
    for (const DrawnBox& b : drawn[size_t(i)]) outline(frame.picture, b.x0 - 2, b.y0 - 2, b.x1 + 2, b.y1 + 2, red);
    char name[64];
    // Frame numbers are padded to three digits, e.g. frame 30 of `clip.name` gives `_030.png`.
    std::snprintf(name, sizeof name, "/%s_%03d.png", clip.name.c_str(), i);
    if (!detector_eval::save_picture(frame.picture, folder + name, error)) return false;
  }
  return true;
}

// Raw detections as identity-less boxes, so no id switch can be counted; jitter still counts
// through the -1 match.
Scores score_raw(const ClipRun& run) {
  Scorer scorer;
  for (size_t f = 0; f < run.truth.size(); ++f) {
    scorer.add_frame(run.truth[f], raw_boxes(run.found[f], {}), run.detected[f], fast_face(*run.clip));
  }
  return scorer.scores();
}

// Every track goes in, unconfirmed and faint ones too; the scorer decides which are drawn and
// which only show a face.
std::vector<DrawnBox> drawn_boxes(const std::vector<face::FaceTrack>& tracks) {
  std::vector<DrawnBox> boxes;
  for (const face::FaceTrack& t : tracks) boxes.push_back(drawn_box(t.box, t.id, t.alpha, t.confirmed));
  return boxes;
}

// A failed run is reported, and the scores of the frames processed before it are still returned.
Scores score_plugin(PluginRun& plugin, const ClipRun& run) {
  Scorer scorer;
  std::string error;
  const bool ran = plugin.run(
      *run.clip,
      [&](int frame, const std::vector<face::FaceTrack>& tracks) {
        scorer.add_frame(run.truth[size_t(frame)], drawn_boxes(tracks), run.detected[size_t(frame)],
                         fast_face(*run.clip));
      },
      error);
  if (!ran) std::fprintf(stderr, "tracking_bench: %s\n", error.c_str());
  return scorer.scores();
}

Scores score_tracker(const ClipRun& run, const ScheduleSettings& schedule, const face::TrackerSettings& settings) {
  Scorer scorer;
  replay(run.found, schedule, settings, [&](int frame, const std::vector<face::FaceTrack>& tracks) {
    scorer.add_frame(run.truth[size_t(frame)], drawn_boxes(tracks), run.detected[size_t(frame)], fast_face(*run.clip));
  });
  return scorer.scores();
}

void print_header() {
  std::printf("  %-14s %6s %5s %5s %7s %6s %6s %11s %6s %16s %8s %5s\n", "clip", "MOTA", "idsw", "frag", "false/f",
              "miss", "IoU", "fast IoU", "jitter", "first drawn", "det miss", "ids");
}

// Fast column: mean IoU over covered frames, then the share uncovered. E.g. 40 fast frames, 30
// covered, IoU sum 21 gives "0.70 (25%)". Jitter is the root mean square of the centre-error
// changes.
void print_row(const char* name, const Scores& s) {
  char fast[32] = "-";
  if (s.fastFrames > 0) {
    std::snprintf(fast, sizeof fast, "%.2f (%2.0f%%)", s.fastCovered ? s.fastIouSum / s.fastCovered : 0.0,
                  100.0 * (s.fastFrames - s.fastCovered) / s.fastFrames);
  }
  char first[48];
  std::snprintf(first, sizeof first, "%.1f %.1f (%d/%d)",
                s.drawnAppearances ? s.framesToDraw / s.drawnAppearances : 0.0,
                s.foundAppearances ? s.foundToDraw / s.foundAppearances : 0.0, s.drawnAppearances, s.appearances);
  std::printf("  %-14s %6.3f %5d %5d %7.2f %6.3f %6.3f %11s %6.2f %16s %8.3f %5d\n", name, s.mota(), s.idSwitches,
              s.fragmentations, double(s.falseTracks) / std::max(s.frames, 1), double(s.misses) / std::max(s.truths, 1),
              s.iouCount ? s.iouSum / s.iouCount : 0.0, fast,
              s.jitterCount ? std::sqrt(s.jitterSquares / s.jitterCount) : 0.0, first,
              s.detectable ? double(s.detectableMissed) / s.detectable : 0.0, s.idsShown);
}

// Each clip's row is printed, then the sum over all clips as the "all" row.
template <typename ScoreClip>
void print_table(const char* title, const std::vector<ClipRun>& runs, ScoreClip score) {
  std::printf("%s\n", title);
  print_header();
  Scores all;
  for (const ClipRun& run : runs) {
    const Scores s = score(run);
    print_row(run.clip->name.c_str(), s);
    all.add(s);
  }
  print_row("all", all);
}

// 3 × 2 × 4 = 24 confirmation levels, each replaying every clip on both schedules and summing over
// all clips.
void print_sweep(const std::vector<ClipRun>& runs, const ScheduleSettings& waiting, const ScheduleSettings& realtime) {
  std::printf(
      "confirmation levels, all clips: false tracks drawn per frame, share of detected faces missed and\n"
      "frames from a face's first detection to a box on it\n"
      "  %-8s %-8s %-8s %27s %27s\n",
      "instant", "results", "tiny", "waiting", "real time");
  for (float instant : {0.6f, 0.7f, 0.8f}) {
    for (int results : {2, 3}) {
      for (float tiny : {0.45f, 0.5f, 0.6f, 0.7f}) {
        face::TrackerSettings s;
        s.confirmation = {instant, results, tiny};
        Scores w, r;
        for (const ClipRun& run : runs) {
          w.add(score_tracker(run, waiting, s));
          r.add(score_tracker(run, realtime, s));
        }
        const auto figures = [](const Scores& x) {
          std::printf(" %9.3f %8.4f %8.2f", double(x.falseTracks) / x.frames,
                      double(x.detectableMissed) / std::max(x.detectable, 1),
                      x.foundAppearances ? x.foundToDraw / x.foundAppearances : 0.0);
        };
        std::printf("  %-8.2f %-8d %-8.2f", instant, results, tiny);
        figures(w);
        figures(r);
        std::printf("\n");
      }
    }
  }
}

// Any unknown or incomplete argument prints the usage and returns 2.
int run(int argc, char** argv) {
  std::string data = TV_SHARED_DATA, splits = TV_SPLITS, only, draw;
  bool sweep = false, through_plugin = false;
  ScheduleSettings waiting, realtime;
  realtime.schedule = Schedule::realtime;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (a == "--clip" && i + 1 < argc) {
      only = argv[++i];
    } else if (a == "--detect-ms" && i + 1 < argc) {
      realtime.detectMs = std::stod(argv[++i]);
    } else if (a == "--draw" && i + 1 < argc) {
      draw = argv[++i];
    } else if (a == "--plugin") {
      through_plugin = true;
    } else if (a == "--sweep") {
      sweep = true;
    } else {
      std::fprintf(
          stderr,
          "usage: tracking_bench [--data DIR] [--clip NAME] [--detect-ms MS] [--sweep] [--draw DIR] [--plugin]\n"
          "  --data       the shared data folder (default %s)\n"
          "  --clip       only the clip of that name\n"
          "  --detect-ms  the worker's time per detection on the real-time schedule (default 20)\n"
          "  --sweep      also weigh confirmation levels\n"
          "  --draw       every tenth frame with true, detected and drawn boxes into the folder DIR\n"
          "  --plugin     also through the plugin in this process: waiting for each detection with\n"
          "               FX_FACE_SYNC set, on its real-time schedule without\n",
          TV_SHARED_DATA);
      return 2;
    }
  }
  std::string error;
  // make_clips returns an empty list with `error` set when the pictures are missing.
  const std::vector<Clip> clips = make_clips(data, splits, error);
  if (clips.empty()) {
    std::fprintf(stderr, "tracking_bench: %s\n", error.c_str());
    return 1;
  }
  std::vector<ClipRun> runs;
  for (const Clip& clip : clips) {
    // With --clip set, every other clip is skipped before any drawing or detection.
    if (!only.empty() && clip.name != only) continue;
    std::fprintf(stderr, "tracking_bench: drawing and detecting %s (%d frames)\n", clip.name.c_str(), clip.frames);
    ClipRun run;
    if (!detect_clip(clip, run, error)) {
      std::fprintf(stderr, "tracking_bench: %s\n", error.c_str());
      return 1;
    }
    if (!draw.empty() && !draw_clip(clip, run, draw, error)) {
      std::fprintf(stderr, "tracking_bench: %s\n", error.c_str());
      return 1;
    }
    runs.push_back(std::move(run));
  }
  // Reached with clips made only when --clip named none of them.
  if (runs.empty()) {
    std::fprintf(stderr, "tracking_bench: no clip is called %s\n", only.c_str());
    return 1;
  }

  std::printf(
      "tracking_bench: %zu clips at %d x %d, %.0f fps, detected at the default size, default parameters\n"
      "  false/f: drawn boxes (alpha >= %.1f) on no true face, per frame; miss: counted faces without one;\n"
      "  fast IoU: the fast face's best box overlap (frames with no box); jitter: px RMS of the box centre's\n"
      "  error from frame to frame; first drawn: frames from a face's appearance, and from its first detection,\n"
      "  to a box on it (faces drawn / appearances); det miss: faces the frame's own detection found that no\n"
      "  drawn box shows\n",
      runs.size(), kClipWidth, kClipHeight, kClipFps, kDrawnAlpha);
  // Tables in order: raw detections, the tracker waiting, the tracker on the real-time schedule,
  // then optionally the plugin.
  print_table("raw detections, every frame", runs, score_raw);
  print_table("tracker, every frame waiting for its detection", runs,
              [&](const ClipRun& run) { return score_tracker(run, waiting, {}); });
  char title[128];
  std::snprintf(title, sizeof title, "tracker, real-time schedule (detection %.0f ms)", realtime.detectMs);
  print_table(title, runs, [&](const ClipRun& run) { return score_tracker(run, realtime, {}); });
  if (through_plugin) {
    PluginRun plugin;
    if (!plugin.open(error)) {
      std::fprintf(stderr, "tracking_bench: %s\n", error.c_str());
      return 1;
    }
    // The title follows platform::face_sync(), which the usage text ties to FX_FACE_SYNC choosing
    // the plugin's schedule.
    print_table(platform::face_sync() ? "the plugin in-process, every frame waiting for its detection"
                                      : "the plugin in-process, on its real-time schedule",
                runs, [&](const ClipRun& run) { return score_plugin(plugin, run); });
  }
  if (sweep) print_sweep(runs, waiting, realtime);
  return 0;
}

}  // namespace
}  // namespace tracking_bench

// Runs the bench under guarded_main with the bench's name.
int main(int argc, char** argv) {
  return bench::guarded_main("tracking_bench", [&] { return tracking_bench::run(argc, argv); });
}
