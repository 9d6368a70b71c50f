/*
 * Maps each frame's astronaut faces from photograph pixels into uv boxes and tests a shown box
 * against them. astronaut_faces builds the boxes for one frame; in_view and placement_under only
 * read boxes it produced, so all three share the one uv convention.
 */
#include "bench/demo_faces/face_places.h"

namespace demo_faces {

std::array<UvBox, hosting::kDemoPlacements> astronaut_faces(int width, int height, double fps, int index) {
  const hosting::DemoView view = hosting::demo_view(width, height, fps, index);
  std::array<UvBox, hosting::kDemoPlacements> faces;
  for (int p = 0; p < hosting::kDemoPlacements; ++p) {
    const hosting::PixelBox b = hosting::demo_frame_box(view, p, kPhotoSize, kPhotoSize, kPhotoFace);
    // The frame's top row is the top of uv space.
    faces[p] = {b.x0 / width, 1.0 - b.y1 / height, b.x1 / width, 1.0 - b.y0 / height};
  }
  return faces;
}

// A face cut by any frame edge counts as out of view, even if most of it shows.
bool in_view(const UvBox& face) { return face.x0 >= 0 && face.y0 >= 0 && face.x1 <= 1 && face.y1 <= 1; }

int placement_under(const float box[4], const std::array<UvBox, hosting::kDemoPlacements>& faces) {
  const double cx = (box[0] + box[2]) * 0.5, cy = (box[1] + box[3]) * 0.5;
  for (int p = 0; p < hosting::kDemoPlacements; ++p) {
    // Bounds are half-open, so a centre on an edge shared by two faces belongs to only one; where
    // faces overlap, the lowest placement number wins.
    if (cx >= faces[p].x0 && cx < faces[p].x1 && cy >= faces[p].y0 && cy < faces[p].y1) return p;
  }
  return -1;
}

}  // namespace demo_faces
