// Eight steady face tracks at distinct places and sizes in a 16:9 frame, standing in for what the
// detector and tracker would hand the style program; the first is the largest, in the middle.
#pragma once

#include <vector>

#include "face/tracking/face_tracker.h"

namespace bench {

constexpr int kPlacedFaces = 8;

// The first count (0..8) of the eight, fully faded in, numbered from 1.
std::vector<face::FaceTrack> placed_faces(int count);

}  // namespace bench
