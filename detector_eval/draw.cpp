/*
 * Draws detections and ground-truth labels onto a BGR picture: a box outline, optional discs at
 * five landmark points and, for detections, a score tag. All drawing goes through blend, which
 * mixes a colour into one pixel by a 0-255 coverage. Shapes also go through fill, which clips to
 * the picture. Line thickness grows with the picture's shorter side. A box with a non-finite
 * coordinate is not drawn at all, and non-finite landmarks are left out.
 */
#include "detector_eval/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/pixel_font.h"

namespace detector_eval {

namespace {

// Pixel coordinates far outside any picture are clamped first so the arithmetic stays in range.
int to_pixel(float v) { return static_cast<int>(std::lround(std::clamp(v, -1.0e6f, 1.0e6f))); }

bool finite(const float* values, int count) {
  return std::all_of(values, values + count, [](float v) { return std::isfinite(v); });
}

// Coverage 255 replaces the pixel and 0 keeps it; the +127 rounds to nearest. Example: p = 100, c
// = 200, coverage 128 gives 38427 / 255 = 150. Coordinates must already lie inside the picture,
// since nothing is clipped here.
void blend(BgrImage& picture, int x, int y, Colour colour, int coverage) {
  unsigned char* p = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 3];
  const unsigned char c[3] = {colour.b, colour.g, colour.r};
  for (int i = 0; i < 3; ++i)
    p[i] = static_cast<unsigned char>((p[i] * (255 - coverage) + c[i] * coverage + 127) / 255);
}

// Fills [x0, x1) x [y0, y1), clipped to the picture.
void fill(BgrImage& picture, int x0, int y0, int x1, int y1, Colour colour) {
  // After clipping x0 may reach x1, and then the loops draw nothing.
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, picture.width), y1 = std::min(y1, picture.height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) blend(picture, x, y, colour, 255);
}

// Four bands, each `width` thick, drawn inside the rectangle. Corners are painted twice, but at
// full coverage, so they come out the same.
void outline(BgrImage& picture, int x0, int y0, int x1, int y1, int width, Colour colour) {
  fill(picture, x0, y0, x1, y0 + width, colour);
  fill(picture, x0, y1 - width, x1, y1, colour);
  fill(picture, x0, y0, x0 + width, y1, colour);
  fill(picture, x1 - width, y0, x1, y1, colour);
}

// Fills each pixel within radius as its own 1x1 rectangle, so a disc near an edge is clipped pixel
// by pixel.
void disc(BgrImage& picture, int cx, int cy, int radius, Colour colour) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (dx * dx + dy * dy <= radius * radius) fill(picture, cx + dx, cy + dy, cx + dx + 1, cy + dy + 1, colour);
}

// Landmarks are five x, y pairs; their discs have a radius one more than the line width.
void box_and_points(BgrImage& picture, float x, float y, float w, float h, const float* landmarks, Colour colour) {
  const int width = line_width(picture);
  outline(picture, to_pixel(x), to_pixel(y), to_pixel(x + w), to_pixel(y + h), width, colour);
  if (!landmarks) return;
  for (int p = 0; p < 5; ++p)
    disc(picture, to_pixel(landmarks[2 * p]), to_pixel(landmarks[2 * p + 1]), width + 1, colour);
}

// The score on a tag of the box's colour just above the box, or inside its top when the box
// touches the top of the picture.
void score_tag(BgrImage& picture, int x, int y, float score, Colour colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", score);
  const text::LineBitmap line = text::render_pixel_line(text, 10 * (line_width(picture) + 1));
  const int pad = line_width(picture);
  const int tag_w = line.width + 2 * pad, tag_h = line.height;
  // Example: a box at y = 5 with a 12-pixel tag has no room above, so the tag starts at y = 5,
  // inside the box.
  const int top = y - tag_h >= 0 ? y - tag_h : y;
  fill(picture, x, top, x + tag_w, top + tag_h, colour);
  // Luma with weights 299/587/114 per thousand; 128000 is mid-grey on that scale. Pure yellow
  // gives 255 × 886 = 225930, so it gets black ink.
  const bool light = colour.r * 299 + colour.g * 587 + colour.b * 114 > 128000;
  const Colour ink = light ? Colour{0, 0, 0} : Colour{255, 255, 255};
  for (int row = 0; row < line.height; ++row) {
    for (int col = 0; col < line.width; ++col) {
      const int px = x + pad + col, py = top + row;
      const int coverage = line.pixels[static_cast<size_t>(row) * line.width + col];
      // The tag's background is clipped by fill, but blend does not clip, so each glyph pixel is
      // bounds-checked here.
      if (coverage > 0 && px >= 0 && py >= 0 && px < picture.width && py < picture.height) {
        blend(picture, px, py, ink, coverage);
      }
    }
  }
}

}  // namespace

// Example: 1920x1080 gives 1080 / 250 = 4; any short side below 500 gives 1.
int line_width(const BgrImage& picture) { return std::max(1, std::min(picture.width, picture.height) / 250); }

void draw_detection(BgrImage& picture, const ScoredBox& face, Colour colour) {
  const float box[4] = {face.x, face.y, face.w, face.h};
  if (!finite(box, 4) || !std::isfinite(face.score)) return;
  const bool points = face.hasLandmarks && finite(face.landmarks, 10);
  box_and_points(picture, face.x, face.y, face.w, face.h, points ? face.landmarks : nullptr, colour);
  score_tag(picture, to_pixel(face.x), to_pixel(face.y), face.score, colour);
}

void draw_label(BgrImage& picture, const LabelFace& face) {
  const float box[4] = {face.x, face.y, face.w, face.h};
  if (!finite(box, 4)) return;
  // Ignore regions are drawn in kIgnoreColour, every other label in kLabelColour, and labels never
  // get a score tag.
  const bool points = face.has_landmarks() && finite(face.landmarks, 10);
  box_and_points(picture, face.x, face.y, face.w, face.h, points ? face.landmarks : nullptr,
                 face.ignore_region() ? kIgnoreColour : kLabelColour);
}

}  // namespace detector_eval
