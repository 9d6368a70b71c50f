/*
 * Builds the tracking benchmark's synthetic clips from labelled dev-split face pictures and
 * renders their frames together with ground-truth face boxes. make_clips reads the label file and
 * split lists, picks pictures by face count and face size, and assembles named clips whose actors
 * are pictures posed over a resized background, with optional sweeping bars and noise.
 * ClipRenderer::open loads the background and every actor's picture once and keeps a pointer to
 * the clip, so the clip must outlive the renderer. render places each actor with pose_at, paints
 * bars and noise over them, and reports each labelled face with how much of its box is in view.
 * Actors are drawn in order, so a later actor covers an earlier one, and the visibility test
 * follows that same order.
 */
#include "bench/tracking/clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <set>

namespace tracking_bench {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A file that cannot be opened gives an empty list. A trailing carriage return is stripped so that
// lists saved with CRLF endings still match names, and blank lines are dropped.
std::vector<std::string> read_list(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// For an even count this takes the upper middle value: heights 20 and 40 give 40. A picture
// without faces gives 1.0, which keeps scale_for from dividing by zero.
double median_height(const detector_eval::LabelImage& picture) {
  std::vector<double> heights;
  for (const detector_eval::LabelFace& f : picture.faces) heights.push_back(f.h);
  std::sort(heights.begin(), heights.end());
  return heights.empty() ? 1.0 : heights[heights.size() / 2];
}

// The `skip`-th dev picture (in the dev list's order) whose faces all pass `face_ok`, with between
// `least` and `most` faces and no ignore regions, so nothing face-like in it goes unlabelled.
const detector_eval::LabelImage* pick(const std::vector<const detector_eval::LabelImage*>& dev, int least, int most,
                                      const std::function<bool(const detector_eval::LabelFace&)>& face_ok, int skip) {
  // Pointers into dev are returned, so dev's pictures must outlive the result.
  for (const detector_eval::LabelImage* p : dev) {
    const int n = static_cast<int>(p->faces.size());
    if (n < least || n > most) continue;
    if (!std::all_of(p->faces.begin(), p->faces.end(),
                     [&](const detector_eval::LabelFace& f) { return !f.ignore_region() && face_ok(f); })) {
      continue;
    }
    // skip counts down only on pictures that qualify: skip 1 returns the second match, and the
    // post-decrement makes skip 0 return the first.
    if (skip-- == 0) return p;
  }
  return nullptr;
}

// Scale that shows the picture's median face `height` frame pixels tall.
double scale_for(const detector_eval::LabelImage& picture, double height) { return height / median_height(picture); }

// Both poses get the same factor, so a pose scale of 1 means the median face is face_height pixels
// tall. For example, a median face of 50 pixels with face_height 100 gives a factor of 2, and a
// zoom end scale of 2.5 becomes 5. The picture, with its face labels, is copied into the actor.
Actor actor(const detector_eval::LabelImage& picture, double face_height, Motion motion, Pose start, Pose end) {
  Actor a;
  a.picture = picture;
  a.motion = motion;
  start.scale *= scale_for(picture, face_height);
  end.scale *= scale_for(picture, face_height);
  a.start = start;
  a.end = end;
  return a;
}

double mix(double a, double b, double t) { return a + (b - a) * t; }

Pose mix(const Pose& a, const Pose& b, double t) {
  return {mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.scale, b.scale, t), mix(a.angle, b.angle, t)};
}

// A smooth wobble in [-1, 1]: a few sines of unrelated frequencies.
double wobble(double t, double phase) {
  // The sine weights add up to 1.9, so dividing by 1.9 keeps the result in [-1, 1].
  return (std::sin(t * 7.1 + phase) + std::sin(t * 11.3 + phase * 2.0) * 0.6 + std::sin(t * 17.9 + phase * 3.0) * 0.3) /
         1.9;
}

// Xorshift with shifts 13, 17 and 5, which advances state in place and returns the new value.
uint32_t next_random(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Where picture pixel (u, v) lands in the frame under `pose`, for a picture of `w` x `h`.
void to_frame(const Pose& pose, double w, double h, double u, double v, double& x, double& y) {
  // The picture is rotated about its centre, scaled, and then moved so that its centre lands at
  // (pose.x, pose.y). For example, with angle 0, scale 2 and w 100, u = 75 gives du = 50, so x =
  // pose.x + 50.
  const double c = std::cos(pose.angle), s = std::sin(pose.angle);
  const double du = (u - w * 0.5) * pose.scale, dv = (v - h * 0.5) * pose.scale;
  x = pose.x + c * du - s * dv;
  y = pose.y + s * du + c * dv;
}

// This is the inverse of to_frame: it undoes the shift, rotates by the negative angle and divides
// by the scale.
void to_picture(const Pose& pose, double w, double h, double x, double y, double& u, double& v) {
  const double c = std::cos(pose.angle), s = std::sin(pose.angle);
  const double dx = x - pose.x, dy = y - pose.y;
  u = (c * dx + s * dy) / pose.scale + w * 0.5;
  v = (-s * dx + c * dy) / pose.scale + h * 0.5;
}

bool inside_picture(const Pose& pose, double w, double h, double x, double y) {
  double u, v;
  to_picture(pose, w, h, x, y, u, v);
  // The bounds are half-open, the same as the pixel loop in render.
  return u >= 0 && v >= 0 && u < w && v < h;
}

// The bar moves at constant speed from fully off the left edge (left = -width) to the right edge
// (left = kClipWidth) over bar.seconds, then starts again. For bar_sweep, with width 260 and 4
// seconds, t = 0 gives -260 and t = 2 gives the midpoint of that run.
double bar_left(const Bar& bar, double t) {
  const double phase = std::fmod(t, bar.seconds) / bar.seconds;
  return -bar.width + (kClipWidth + bar.width) * phase;
}

bool under_bar(const Clip& clip, double t, double x, double y) {
  for (const Bar& bar : clip.bars) {
    const double left = bar_left(bar, t);
    if (x >= left && x < left + bar.width && y >= bar.top && y < bar.bottom) return true;
  }
  return false;
}

// This is bilinear sampling of the three BGR channels, with pixel centres at half-integers, which
// is why 0.5 is subtracted. Clamping repeats the border pixels: for u = 10.5, fx = 10 and ax = 0,
// so the result is exactly pixel 10.
void sample(const detector_eval::BgrImage& p, double u, double v, unsigned char out[3]) {
  const double fx = std::clamp(u - 0.5, 0.0, double(p.width - 1)), fy = std::clamp(v - 0.5, 0.0, double(p.height - 1));
  const int x0 = int(fx), y0 = int(fy);
  const int x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
  const double ax = fx - x0, ay = fy - y0;
  for (int c = 0; c < 3; ++c) {
    const auto at = [&](int x, int y) { return double(p.pixels[(size_t(y) * p.width + x) * 3 + c]); };
    const double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * ax;
    const double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * ax;
    out[c] = static_cast<unsigned char>(std::lround(top + (bottom - top) * ay));
  }
}

}  // namespace

// The motion's time t and the clip's length are both in seconds, taken from frame counts at
// kClipFps.
Pose pose_at(const Actor& a, int frame, int frames) {
  const double t = double(frame) / kClipFps;
  const double length = double(frames) / kClipFps;
  switch (a.motion) {
    case Motion::still: return a.start;
    case Motion::pan: {
      // Constant speed: there in half the clip, back in the other half.
      const double phase = std::fmod(t / (length * 0.5), 2.0);
      return mix(a.start, a.end, phase < 1 ? phase : 2 - phase);
    }
    // This is a raised cosine: the start pose at t = 0, the end pose at half the length, then back
    // again, easing at both turns.
    case Motion::zoom: return mix(a.start, a.end, 0.5 - 0.5 * std::cos(2 * kPi * t / length));
    case Motion::rotate: {
      Pose p = a.start;
      // Only the angle moves, swinging between plus and minus end.angle. Because the period is
      // half the clip, there are two full swings per clip.
      p.angle = a.end.angle * std::sin(2 * kPi * t / (length * 0.5));
      return p;
    }
    case Motion::leave: {
      // Still, out to the end pose in a second, straight back in a second, still.
      const double out_start = length * 0.25, out_end = out_start + 1.0, back_end = out_end + 1.0;
      if (t < out_start || t >= back_end) return a.start;
      if (t < out_end) return mix(a.start, a.end, (t - out_start) / (out_end - out_start));
      return mix(a.end, a.start, (t - out_end) / (back_end - out_end));
    }
    // This is linear over the whole clip. The last frame is frames - 1, so the end pose itself is
    // never quite reached.
    case Motion::crossing: return mix(a.start, a.end, t / length);
    case Motion::shake: {
      Pose p = a.start;
      // This is an offset of at most 8 pixels across and 6 down around the start pose. The two
      // phases differ so that x and y do not move together.
      p.x += 8.0 * wobble(t, 0.3);
      p.y += 6.0 * wobble(t, 1.7);
      return p;
    }
  }
  // This is reached only by a motion value that none of the cases names.
  return a.start;
}

// On failure this returns an empty list with error set. On success it returns the clips in the
// order they are added below.
std::vector<Clip> make_clips(const std::string& data, const std::string& splits, std::string& error) {
  std::vector<detector_eval::LabelImage> labels;
  if (!detector_eval::read_labels(data + "/faces-train/labels.txt", labels, error)) return {};
  std::set<std::string> dev_names;
  for (const std::string& name : read_list(splits + "/dev.txt")) dev_names.insert(name);
  std::vector<const detector_eval::LabelImage*> dev;
  for (const detector_eval::LabelImage& p : labels) {
    // Dev membership is keyed on the part of the label path from "images/" onward, which is how
    // the dev list names pictures.
    const std::string relative = p.path.substr(p.path.find("images/"));
    if (dev_names.count(relative)) dev.push_back(&p);
  }
  const std::vector<std::string> negatives = read_list(splits + "/negatives-dev.txt");
  if (dev.empty() || negatives.empty()) {
    error = "no dev-split pictures found under " + data;
    return {};
  }
  // Returns the skip-th negative whose path contains "/kind/". When there is no such negative, it
  // falls back to the first negative of any kind.
  const auto background = [&](const std::string& kind, int skip) {
    for (const std::string& n : negatives) {
      if (n.find("/" + kind + "/") != std::string::npos && skip-- == 0) return data + "/negatives/" + n;
    }
    return data + "/negatives/" + negatives.front();
  };

  // Large and medium faces need landmarks. Small faces need only a label 14 pixels or taller,
  // which lets crowds qualify.
  const auto big = [](const detector_eval::LabelFace& f) { return f.has_landmarks() && f.h >= 60; };
  const auto medium = [](const detector_eval::LabelFace& f) { return f.has_landmarks() && f.h >= 28; };
  const auto small = [](const detector_eval::LabelFace& f) { return f.h >= 14; };
  // Skips 0, 1 and 2 make the three single-face actors different pictures.
  const detector_eval::LabelImage* single = pick(dev, 1, 1, big, 0);
  const detector_eval::LabelImage* single2 = pick(dev, 1, 1, big, 1);
  const detector_eval::LabelImage* single3 = pick(dev, 1, 1, big, 2);
  const detector_eval::LabelImage* group = pick(dev, 2, 4, medium, 0);
  const detector_eval::LabelImage* group2 = pick(dev, 2, 4, medium, 1);
  const detector_eval::LabelImage* crowd = pick(dev, 6, 40, small, 0);
  if (!single || !single2 || !single3 || !group || !group2 || !crowd) {
    error = "the dev split lacks pictures of the kinds the clips need";
    return {};
  }

  const int w = kClipWidth, h = kClipHeight;
  std::vector<Clip> clips;
  // The returned reference is used only before the next add, because push_back may move the
  // vector's elements and leave earlier references dangling.
  const auto add = [&](std::string name, std::string bg, int frames) -> Clip& {
    Clip c;
    c.name = std::move(name);
    c.background = std::move(bg);
    c.frames = frames;
    clips.push_back(std::move(c));
    return clips.back();
  };

  add("pan", background("cars", 0), 180)
      .actors.push_back(actor(*group, 90, Motion::pan, {w * 0.3, h * 0.5}, {w * 0.7, h * 0.5}));
  {
    // 14 pixels a frame: from x = 250 to 1030 in 56 frames, and back.
    Clip& c = add("fast_pan", background("food", 0), 224);
    c.actors.push_back(actor(*single, 130, Motion::pan, {250, h * 0.45}, {1030, h * 0.45}));
    // fastActor and fastFace are set to the only actor and its first face.
    c.fastActor = 0, c.fastFace = 0;
  }
  add("zoom", background("imagenet-sample", 0), 180)
      .actors.push_back(actor(*group2, 60, Motion::zoom, {w * 0.5, h * 0.5, 1.0}, {w * 0.5, h * 0.5, 2.5}));
  add("rotate", background("flowers", 0), 180)
      .actors.push_back(actor(*single2, 140, Motion::rotate, {w * 0.5, h * 0.5}, {w * 0.5, h * 0.5, 1, 0.45}));
  add("leave_return", background("pets", 0), 240)
      .actors.push_back(actor(*single3, 120, Motion::leave, {w * 0.75, h * 0.5}, {w * 1.12, h * 0.5}));
  {
    Clip& c = add("bar_sweep", background("dtd", 0), 240);
    c.actors.push_back(actor(*single, 110, Motion::still, {w * 0.3, h * 0.5}, {}));
    c.actors.push_back(actor(*single2, 110, Motion::still, {w * 0.7, h * 0.5}, {}));
    // A single bar that spans the whole frame height.
    c.bars.push_back({260, 4.0, 0, double(h)});
  }
  {
    Clip& c = add("crossing", background("dtd", 1), 180);
    c.actors.push_back(actor(*single2, 110, Motion::crossing, {200, h * 0.42}, {1080, h * 0.42}));
    c.actors.push_back(actor(*single3, 110, Motion::crossing, {1080, h * 0.55}, {200, h * 0.55}));
  }
  add("shaking_crowd", background("dtd", 2), 180)
      .actors.push_back(actor(*crowd, 44, Motion::shake, {w * 0.5, h * 0.5}, {}));
  {
    // This uses the same group picture as the pan clip, but held still, so only the noise changes
    // between frames.
    Clip& c = add("noisy_still", background("dtd", 3), 180);
    c.actors.push_back(actor(*group, 80, Motion::still, {w * 0.5, h * 0.5}, {}));
    c.noise = 10;
  }
  {
    // No face at all: face-free pictures of four kinds drifting over another under light noise.
    Clip& c = add("no_faces", background("dtd", 4), 180);
    const char* kinds[] = {"cars", "food", "pets", "imagenet-sample"};
    for (int k = 0; k < 4; ++k) {
      // These pictures have no face labels, so render reports nothing for them. Their scale is not
      // adjusted by scale_for.
      detector_eval::LabelImage picture;
      picture.path = background(kinds[k], 1);
      Actor a;
      a.picture = picture;
      a.motion = Motion::crossing;
      // The actors are spread across the frame, alternating between lower and upper rows, and each
      // grows by 15 percent as it drifts.
      a.start = {w * (0.2 + 0.25 * k), h * (k % 2 ? 0.3 : 0.7), 1.0};
      a.end = {a.start.x + 60, a.start.y - 40, 1.15};
      c.actors.push_back(a);
    }
    c.noise = 6;
  }
  return clips;
}

// Each entry of pictures_ matches the actor at the same index in the clip. Only the background is
// resized to the clip's size; each actor's picture keeps its own size. A load failure returns
// false with error set, which can leave pictures_ partly filled.
bool ClipRenderer::open(const Clip& clip, std::string& error) {
  clip_ = &clip;
  detector_eval::BgrImage bg;
  if (!detector_eval::load_bgr(clip.background, bg, error)) return false;
  background_ = detector_eval::resize_bgr(bg, kClipWidth, kClipHeight);
  pictures_.clear();
  for (const Actor& a : clip.actors) {
    detector_eval::BgrImage p;
    if (!detector_eval::load_bgr(a.picture.path, p, error)) return false;
    pictures_.push_back(std::move(p));
  }
  return true;
}

void ClipRenderer::render(int frame, ClipFrame& out) const {
  const Clip& clip = *clip_;
  const double t = double(frame) / kClipFps;
  // Each frame starts from a fresh copy of the background, so nothing carries over from the
  // previous frame.
  out.picture = background_;
  out.faces.clear();
  std::vector<Pose> poses;
  for (size_t a = 0; a < clip.actors.size(); ++a) {
    const Pose pose = pose_at(clip.actors[a], frame, clip.frames);
    poses.push_back(pose);
    const detector_eval::BgrImage& p = pictures_[a];
    // The picture's corners bound the pixels it can cover.
    double x_lo = 1e9, x_hi = -1e9, y_lo = 1e9, y_hi = -1e9;
    for (int corner = 0; corner < 4; ++corner) {
      double x, y;
      to_frame(pose, p.width, p.height, (corner & 1) * p.width, (corner >> 1) * p.height, x, y);
      x_lo = std::min(x_lo, x), x_hi = std::max(x_hi, x), y_lo = std::min(y_lo, y), y_hi = std::max(y_hi, y);
    }
    const int x0 = std::max(0, int(std::floor(x_lo))), x1 = std::min(kClipWidth, int(std::ceil(x_hi)));
    const int y0 = std::max(0, int(std::floor(y_lo))), y1 = std::min(kClipHeight, int(std::ceil(y_hi)));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        double u, v;
        to_picture(pose, p.width, p.height, x + 0.5, y + 0.5, u, v);
        // The bounding box of a rotated picture includes frame pixels outside the picture itself;
        // those pixels are skipped here.
        if (u < 0 || v < 0 || u >= p.width || v >= p.height) continue;
        sample(p, u, v, &out.picture.pixels[(size_t(y) * kClipWidth + x) * 3]);
      }
    }
  }
  // Bars are painted after every actor, in dark grey on all three channels, so they cover the
  // pictures. Their edges are rounded and clipped to the frame.
  for (const Bar& bar : clip.bars) {
    const int left = std::max(0, int(std::lround(bar_left(bar, t))));
    const int right = std::min(kClipWidth, int(std::lround(bar_left(bar, t) + bar.width)));
    for (int y = int(bar.top); y < int(bar.bottom); ++y) {
      for (int x = left; x < right; ++x) {
        unsigned char* px = &out.picture.pixels[(size_t(y) * kClipWidth + x) * 3];
        px[0] = px[1] = px[2] = 28;
      }
    }
  }
  if (clip.noise > 0) {
    // The seed depends only on the frame number, with the product wrapping in 32 bits. As a
    // result, a given frame always gets the same noise.
    uint32_t state = 0x9e3779b9u ^ uint32_t(frame * 2654435761u);
    for (unsigned char& c : out.picture.pixels) {
      // Sum of four uniforms: close enough to a normal distribution for video noise.
      double n = 0;
      // Each term is uniform in [-0.5, 0.5] with a variance of 1/12. Four of them sum to a
      // variance of 1/3, a standard deviation of about 0.577, and multiplying by 1.732 brings it
      // to about 1. That makes clip.noise the noise's standard deviation in levels.
      for (int i = 0; i < 4; ++i) n += double(next_random(state) & 0xffff) / 65535.0 - 0.5;
      c = static_cast<unsigned char>(std::clamp(std::lround(c + n * clip.noise * 1.732), 0L, 255L));
    }
  }

  for (size_t a = 0; a < clip.actors.size(); ++a) {
    const Actor& actor = clip.actors[a];
    const detector_eval::BgrImage& p = pictures_[a];
    for (size_t f = 0; f < actor.picture.faces.size(); ++f) {
      const detector_eval::LabelFace& label = actor.picture.faces[f];
      double cx, cy;
      // The box is centred where the label's centre lands and scaled by the pose, but it stays
      // upright whatever the angle.
      to_frame(poses[a], p.width, p.height, label.x + label.w * 0.5, label.y + label.h * 0.5, cx, cy);
      const double fw = label.w * poses[a].scale, fh = label.h * poses[a].scale;
      TrueFace face;
      face.actor = int(a), face.face = int(f);
      face.x0 = cx - fw * 0.5, face.x1 = cx + fw * 0.5, face.y0 = cy - fh * 0.5, face.y1 = cy + fh * 0.5;
      // Share of the box in view: inside the frame, under no bar and no picture drawn later.
      int seen = 0;
      constexpr int kGrid = 10;
      for (int gy = 0; gy < kGrid; ++gy) {
        for (int gx = 0; gx < kGrid; ++gx) {
          // A 10-by-10 grid of sample points: if 73 of the 100 are visible, the share seen is
          // 0.73.
          const double x = face.x0 + fw * (gx + 0.5) / kGrid, y = face.y0 + fh * (gy + 0.5) / kGrid;
          bool visible = x >= 0 && y >= 0 && x < kClipWidth && y < kClipHeight && !under_bar(clip, t, x, y);
          for (size_t later = a + 1; visible && later < clip.actors.size(); ++later) {
            visible = !inside_picture(poses[later], pictures_[later].width, pictures_[later].height, x, y);
          }
          seen += visible;
        }
      }
      // A label whose score is -1 is never counted, nor is a face below kCountedHeight or one less
      // visible than kCountedVisible.
      face.counted = label.score != -1.0f && fh >= kCountedHeight && double(seen) / (kGrid * kGrid) >= kCountedVisible;
      face.whole = seen == kGrid * kGrid;
      // A face with no visible sample point is left out of the frame's faces entirely, while a
      // partly hidden one stays in with counted false.
      if (seen > 0) out.faces.push_back(face);
    }
  }
}

}  // namespace tracking_bench
