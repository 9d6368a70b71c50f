// Moving clips with exact truth: labelled face pictures moved over face-free backgrounds by known
// transforms, so the true box of every face is known in every frame.
#pragma once

#include <string>
#include <vector>

#include "detector_eval/image.h"
#include "detector_eval/label_file.h"

namespace tracking_bench {

constexpr int kClipWidth = 1280;
constexpr int kClipHeight = 720;
constexpr double kClipFps = 30.0;
// A face counts in a frame when its box is at least this tall and this much of it is in view; a
// face shown less than that is neither required nor a false track when something is drawn on it.
constexpr double kCountedHeight = 24.0;
constexpr double kCountedVisible = 0.7;

// Where a picture is at time t (seconds): its centre in frame pixels, its scale (frame pixels per
// picture pixel) and its rotation in radians.
struct Pose {
  double x = 0, y = 0, scale = 1, angle = 0;
};

enum class Motion {
  still,     // at its start pose
  pan,       // from its start to its end pose, at constant speed, then back
  zoom,      // its scale from start to end and back, as a cosine
  rotate,    // rocking between ± the end pose's angle
  leave,     // to its end pose (off the frame) in a second a quarter into the clip, and back
  crossing,  // from its start to its end pose once
  shake,     // about its start pose by a smooth random wobble of a few pixels
};

struct Actor {
  detector_eval::LabelImage picture;  // the face picture and its labelled faces
  Pose start, end;
  Motion motion = Motion::still;
};

// A dark bar sweeping across the frame from left to right, hiding what lies under it.
struct Bar {
  double width = 0;    // frame pixels
  double seconds = 0;  // to cross the whole frame
  double top = 0, bottom = 0;
};

struct Clip {
  std::string name;
  std::string background;     // a face-free picture, scaled to cover the frame
  std::vector<Actor> actors;  // drawn in order, later ones over earlier ones
  std::vector<Bar> bars;
  int frames = 0;
  double noise = 0;  // standard deviation of per-pixel video noise, in 8-bit levels
  // The face whose boxes the fast-face figures follow: actor, face; -1 when none.
  int fastActor = -1, fastFace = -1;
};

// One true face in one frame, in frame pixels (top-left origin).
struct TrueFace {
  int actor = 0, face = 0;  // identity: which picture, which of its faces
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool counted = false;  // tall and visible enough to be required
  bool whole = false;    // wholly in view: nothing of it off the frame or hidden
};

// The clips of the benchmark, built from the face set's dev-split pictures and face-free dev
// pictures under `data` (the shared data folder), the splits listed in `splits` (the training's
// split lists), so no picture the detector was trained or is validated on appears. Empty with
// `error` set when the pictures are missing.
std::vector<Clip> make_clips(const std::string& data, const std::string& splits, std::string& error);

// Frame `frame` of the clip as blue-green-red bytes, and its true faces.
struct ClipFrame {
  detector_eval::BgrImage picture;
  std::vector<TrueFace> faces;
};
class ClipRenderer {
 public:
  // False with `error` set when a picture cannot be read.
  bool open(const Clip& clip, std::string& error);
  void render(int frame, ClipFrame& out) const;

 private:
  const Clip* clip_ = nullptr;
  detector_eval::BgrImage background_;
  std::vector<detector_eval::BgrImage> pictures_;
};

Pose pose_at(const Actor& actor, int frame, int frames);

}  // namespace tracking_bench
