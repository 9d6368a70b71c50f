#include "face/layout/labels_layout.h"

#include <algorithm>
#include <cmath>

namespace face {

namespace {

// The shader's label geometry (surveillance.glsl): line height, bar margins, digit cell width.
constexpr float kLineHeightPixels = 16.0f;
constexpr float kLineHeightOfBox = 0.16f;
constexpr float kDigitCells = 7.6f;
constexpr float kDigitCellWidth = 0.62f;
// Breathing, sway and tilt at full Text_Zoom / Text_Sway, and the glitch shift at full Text_Noise.
constexpr float kZoom = 0.09f, kSwayShift = 0.18f, kTilt = 0.07f, kGlitch = 0.5f;
// Steps tried above and below the natural place, and sideways in half label widths.
constexpr int kLevels = 8;
constexpr float kSideways[] = {0.0f, -0.5f, 0.5f, -1.0f, 1.0f, -1.5f, 1.5f};
// Room kept between two labels, in pixels.
constexpr float kGapPixels = 2.0f;
// Rectangle comparisons one frame's search may make: 24 faces with Measure's 168 tags that find
// room near their places take about 30,000 (0.2 ms); a pile of faces with no room would take tens of
// milliseconds, so past this the remaining labels keep the nearest place inside the frame.
constexpr int64_t kComparisonBudget = 100000;
// Measure's tag (measure.glsl): 9 pixels high, cells three quarters of that wide, four cells and a
// fifth of a cell's margin around them.
constexpr float kMeasureTagPixels = 9.0f;
constexpr float kMeasureCells = 4.0f;
constexpr float kMeasureMargin = 0.2f;

float line_height(const FaceUniforms& u, int32_t j, const LabelLayoutSettings& s) {
  return std::max(kLineHeightPixels * s.pixel * s.labelSize, (u.faceBox[j][3] - u.faceBox[j][1]) * kLineHeightOfBox);
}

float line_width(const LabelLayoutSettings& s) { return std::max(s.lineWidth, 0.5f) * s.pixel; }

LabelRect moved(const LabelRect& r, float dx, float dy) { return {r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy}; }

// Moved the least that puts it inside the frame, `margin` from its edges (so rounding never puts
// it a hair outside); one larger than the frame keeps its lower left corner in.
LabelRect inside_frame(const LabelRect& r, float aspect, float margin) {
  const float dx = r.x1 > aspect - margin ? aspect - margin - r.x1 : 0.0f;
  const float dy = r.y1 > 1.0f - margin ? 1.0f - margin - r.y1 : 0.0f;
  const LabelRect in = moved(r, dx, dy);
  return moved(in, in.x0 < margin ? margin - in.x0 : 0.0f, in.y0 < margin ? margin - in.y0 : 0.0f);
}

float overlap(const LabelRect& a, const LabelRect& b, float gap) {
  const float w = std::min(a.x1, b.x1) + gap - std::max(a.x0, b.x0);
  const float h = std::min(a.y1, b.y1) + gap - std::max(a.y0, b.y0);
  return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// The first place, nearest first, inside the frame and clear of the placed rectangles: the natural
// one, then `other_side` (a move in y), then steps of the label's height away from both, each also
// tried sideways. Places the frame's edge pushed aside count only when no other is clear (a label
// pushed down from the top edge would cover its own face). Where none is clear, the one that
// overlaps them least.
LabelRect free_place(const LabelRect& natural, float other_side, const LabelRect* placed, int32_t count, float aspect,
                     float gap, int64_t& budget) {
  const float w = natural.x1 - natural.x0, h = natural.y1 - natural.y0;
  const float away = other_side < 0.0f ? -1.0f : 1.0f;
  LabelRect best = inside_frame(natural, aspect, gap * 0.5f);
  float best_overlap = -1.0f;
  for (int pushed = 0; pushed < 2; ++pushed) {
    for (int level = 0; level < 2 * kLevels; ++level) {
      const float step = static_cast<float>(level / 2) * (h + gap);
      const float dy = level % 2 == 0 ? -away * step : other_side + away * step;
      for (float side : kSideways) {
        const LabelRect wanted = moved(natural, side * w, dy);
        const LabelRect candidate = inside_frame(wanted, aspect, gap * 0.5f);
        const bool edge_moved = candidate.x0 != wanted.x0 || candidate.y0 != wanted.y0;
        if (edge_moved != (pushed == 1)) continue;
        if (budget <= 0) return best;
        budget -= count;
        // Stops adding once this place is no better than the best so far.
        float covered = 0.0f;
        for (int32_t k = 0; k < count && (best_overlap < 0.0f || covered < best_overlap); ++k) {
          covered += overlap(candidate, placed[k], gap);
        }
        if (best_overlap < 0.0f || covered < best_overlap) {
          best = candidate;
          best_overlap = covered;
        }
        if (covered == 0.0f) return best;
      }
    }
  }
  return best;
}

struct Hash3 {
  float x, y, z;
};

float fract(float v) { return v - std::floor(v); }

// The shader library's hash32, step for step in float.
Hash3 hash32(float px, float py) {
  float qx = fract(px * 0.1031f), qy = fract(py * 0.1030f), qz = fract(px * 0.0973f);
  const float d = qx * (qy + 33.33f) + qy * (qx + 33.33f) + qz * (qz + 33.33f);
  qx += d;
  qy += d;
  qz += d;
  return {fract((qx + qy) * qz), fract((qx + qz) * qy), fract((qy + qz) * qx)};
}

}  // namespace

bool label_drawn(const FaceUniforms& u, int32_t j, const LabelLayoutSettings& s) {
  return s.bars && j >= 0 && j < u.faceCount && u.faceInfo[j][0] > 0.001f;
}

LabelRect natural_label_rect(const FaceUniforms& u, int32_t j, const LabelLayoutSettings& s) {
  const float* box = u.faceBox[j];
  const float lo_x = box[0] * s.aspect, hi_x = box[2] * s.aspect, hi_y = box[3];
  const float lh = line_height(u, j, s), lw = line_width(s);
  if (!s.fontLabels) {
    const float x0 = lo_x - 3.0f * lw, y0 = hi_y + 3.0f * lw;
    return {x0, y0, std::max(hi_x + 3.0f * lw, x0 + lh * kDigitCellWidth * kDigitCells), y0 + lh};
  }
  // The atlas is 1024 x 1152 texels: a row's used width over its 48-texel height.
  const float* uv = u.labelUV[j];
  const float text_aspect = (uv[2] - uv[0]) * 1024.0f / std::max((uv[3] - uv[1]) * 1152.0f, 1.0f);
  const float half_w = (lh * std::max(text_aspect, 0.5f) + lh * 0.5f) * 0.5f, half_h = lh * 0.5f;
  const float zoom = 1.0f + kZoom * s.textZoom;
  const float tilt = kTilt * s.textSway;
  const float reach_x = zoom * (half_w * std::cos(tilt) + half_h * std::sin(tilt)) + kSwayShift * lh * s.textSway +
                        kGlitch * lh * s.textNoise;
  const float reach_y = zoom * (half_w * std::sin(tilt) + half_h * std::cos(tilt));
  const float cx = (lo_x + hi_x) * 0.5f, cy = hi_y + 3.0f * lw + lh * 0.62f;
  return {cx - reach_x, cy - reach_y, cx + reach_x, cy + reach_y};
}

bool measure_tags_drawn(const FaceUniforms& u, int32_t j, const LabelLayoutSettings& s) {
  return s.measureTags && j >= 0 && j < u.faceCount && u.faceInfo[j][0] >= 0.05f;
}

LabelRect natural_measure_tag(const FaceUniforms& u, int32_t j, int32_t k, const LabelLayoutSettings& s) {
  const float* box = u.faceBox[j];
  const float* eyes = u.faceEyes[j];
  const float fc_x = (box[0] + box[2]) * 0.5f * s.aspect, fc_y = (box[1] + box[3]) * 0.5f;
  const float fh_x = (box[2] - box[0]) * 0.5f * s.aspect, fh_y = (box[3] - box[1]) * 0.5f;
  const float ed = std::hypot((eyes[2] - eyes[0]) * s.aspect, eyes[3] - eyes[1]);
  Hash3 h = hash32(static_cast<float>(k), static_cast<float>(j) + s.measureMoves);
  const float qc_x = fc_x + (h.x - 0.5f) * fh_x * 3.4f, qc_y = fc_y + (h.y - 0.5f) * fh_y * 3.0f;
  const float qh_x = ed * (0.45f + 0.35f * h.z), qh_y = ed * (0.3f + 0.2f * h.x);
  const float tilt = (h.z - 0.5f) * 1.2f, c = std::cos(tilt), sn = std::sin(tilt);
  // The crop's upper-right corner, where the tag's first cell starts.
  const float x = qc_x + c * qh_x + sn * qh_y, y = qc_y - sn * qh_x + c * qh_y;
  const float th = kMeasureTagPixels * s.pixel * s.labelSize, cell = th * 0.75f;
  return {x - kMeasureMargin * cell, y - kMeasureMargin * th, x + kMeasureCells * cell + kMeasureMargin * cell,
          y + th + kMeasureMargin * th};
}

void layout_labels(FaceUniforms& u, const LabelLayoutSettings& s) {
  LabelRect placed[kMaxFaces * kMeasureCrops];
  int32_t count = 0;
  const float gap = kGapPixels * s.pixel;
  int64_t budget = kComparisonBudget;
  for (int32_t j = 0; j < kMaxFaces; ++j) {
    u.labelShift[j][0] = u.labelShift[j][1] = 0.0f;
    if (!label_drawn(u, j, s)) continue;
    const LabelRect natural = natural_label_rect(u, j, s);
    // The other side of the box: the label's top where the box's bottom bracket ends.
    const float below = u.faceBox[j][1] - 3.0f * line_width(s) - natural.y1;
    const LabelRect best = free_place(natural, below, placed, count, s.aspect, gap, budget);
    placed[count++] = best;
    u.labelShift[j][0] = best.x0 - natural.x0;
    u.labelShift[j][1] = best.y0 - natural.y0;
  }
  for (int32_t j = 0; j < kMaxFaces; ++j) {
    float* reach = u.measureReach[j];
    reach[0] = reach[1] = reach[2] = reach[3] = 0.0f;
    for (int32_t k = 0; k < kMeasureCrops; ++k) {
      float* shift = u.measureShift[j * kMeasureCrops + k];
      shift[0] = shift[1] = 0.0f;
      if (!measure_tags_drawn(u, j, s)) continue;
      const LabelRect natural = natural_measure_tag(u, j, k, s);
      const LabelRect best =
          free_place(natural, -(natural.y1 - natural.y0) - gap, placed, count, s.aspect, gap, budget);
      placed[count++] = best;
      shift[0] = best.x0 - natural.x0;
      shift[1] = best.y0 - natural.y0;
      // A pixel's margin: the shader's own arithmetic may land a hair off this one.
      const float margin = s.pixel;
      reach[0] = k == 0 ? best.x0 - margin : std::min(reach[0], best.x0 - margin);
      reach[1] = k == 0 ? best.y0 - margin : std::min(reach[1], best.y0 - margin);
      reach[2] = k == 0 ? best.x1 + margin : std::max(reach[2], best.x1 + margin);
      reach[3] = k == 0 ? best.y1 + margin : std::max(reach[3], best.y1 + margin);
    }
  }
}

}  // namespace face
