// Faces drawn onto a picture so a person can look at them: box, five landmarks and score.
#pragma once

#include "detector_eval/evaluate.h"
#include "detector_eval/image.h"
#include "detector_eval/label_file.h"

namespace detector_eval {

struct Colour {
  unsigned char b, g, r;
};
constexpr Colour kDetectionColour{40, 230, 40};  // green
constexpr Colour kLabelColour{230, 60, 230};     // magenta
constexpr Colour kIgnoreColour{150, 150, 150};   // grey: label regions that count neither way

// Line width in pixels for a picture of this size: thin enough for small faces, visible on large
// pictures.
int line_width(const BgrImage& picture);

// Whatever part of the shapes lies inside the picture is drawn; coordinates that are not finite
// draw nothing.
void draw_detection(BgrImage& picture, const ScoredBox& face, Colour colour);
void draw_label(BgrImage& picture, const LabelFace& face);

}  // namespace detector_eval
