// One detected face handed from the detection worker to the tracker.
#pragma once

namespace face {

// uv space of the analysed image: x 0 at the left to 1 at the right, y 0 at the bottom to 1 at the top.
// Boxes may reach past the edges; nothing clamps them.
struct FaceObservation {
  float x0 = 0, y0 = 0;  // lower-left corner
  float x1 = 0, y1 = 0;  // upper-right corner
  float confidence = 0;
  float eye1X = 0, eye1Y = 0;  // the detector's order: not sorted left to right
  float eye2X = 0, eye2Y = 0;
  float noseX = 0, noseY = 0;
  float mouthX = 0, mouthY = 0;  // centre of the two mouth corners
};

}  // namespace face
