// Where the label bars of Surveillance and Crowd Color and Measure's numeric tags sit: where the
// style puts them when that is inside the frame and clear of the other labels, else moved (a bar
// below its box, further up or down, sideways) to the nearest place that is. The shader adds each
// label's shift to the place it draws it at.
#pragma once

#include <cstdint>

#include "face/layout/face_values.h"

namespace face {

// What the label geometry depends on besides the boxes and the label atlas rows.
struct LabelLayoutSettings {
  bool bars = false;            // Labels on and a style that draws label bars
  bool fontLabels = false;      // bars of atlas text; otherwise the built-in digit tags
  float aspect = 1.7778f;       // frame width over height: P space is 0..aspect by 0..1
  float pixel = 1.0f / 720.0f;  // one pixel of the main pass in P units
  float labelSize = 1.0f;
  float lineWidth = 2.0f;
  float textZoom = 0.3f;
  float textSway = 0.3f;
  float textNoise = 0.2f;
  bool measureTags = false;  // the Measure style: its numeric tags are laid out too
  float measureMoves = 0;    // the shader's `moves`: which layout of crops the hash gives
};

// In P space: x0, y0 lower left, x1, y1 upper right.
struct LabelRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// All the shader may cover with face j's label at its unshifted place, its breathing, sway, tilt and
// glitches included.
LabelRect natural_label_rect(const FaceUniforms& u, int32_t j, const LabelLayoutSettings& settings);

// Whether face j's label is drawn at all (Labels on, a bar style, the face visible).
bool label_drawn(const FaceUniforms& u, int32_t j, const LabelLayoutSettings& settings);

// The P-space rectangle Measure's tag k of face j covers on its crop's corner, unshifted.
LabelRect natural_measure_tag(const FaceUniforms& u, int32_t j, int32_t k, const LabelLayoutSettings& settings);

// Whether face j's Measure tags are drawn (the Measure style, the face visible enough).
bool measure_tags_drawn(const FaceUniforms& u, int32_t j, const LabelLayoutSettings& settings);

// Sets labelShift (and for Measure measureShift and measureReach) for every face: zero for labels
// that fit where they are, otherwise the move to the first free place inside the frame, faces in
// slot order; in a crowd too dense for that, the place inside the frame that overlaps the others
// least. Allocation-free, for the render thread.
void layout_labels(FaceUniforms& u, const LabelLayoutSettings& settings);

}  // namespace face
