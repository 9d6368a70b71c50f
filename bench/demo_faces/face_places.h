// Where the demo's astronaut faces are in each frame, and whether a face the plugin shows is on one.
#pragma once

#include <array>

#include "hosting/demo_scene.h"

namespace demo_faces {

// A box in the plugin's uv space: x from 0 at the left edge to 1 at the right, y from 0 at the
// bottom to 1 at the top.
struct UvBox {
  double x0, y0, x1, y1;
};

// The astronaut's face in the 512 x 512 photograph, in its pixels (y down): cheek to cheek and from
// the fringe to the chin, measured by eye on the photograph. The detector's own box on it
// (181, 52)-(270, 178) reaches up into the hair; the two overlap with an IoU of 0.73.
constexpr int kPhotoSize = 512;
constexpr hosting::PixelBox kPhotoFace = {180, 78, 272, 184};

// The face of every placement in frame `index` of a width x height demo at fps.
std::array<UvBox, hosting::kDemoPlacements> astronaut_faces(int width, int height, double fps, int index);

// Whether the face lies whole inside the frame.
bool in_view(const UvBox& face);

// The placement whose face holds the centre of box (a shown face's box), or -1 when none does.
int placement_under(const float box[4], const std::array<UvBox, hosting::kDemoPlacements>& faces);

}  // namespace demo_faces
