// The per-face uniform block of the style shader, computed on the CPU each frame.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "face/layout/face_values.h"
#include "face/layout/labels.h"
#include "face/layout/labels_layout.h"
#include "face/tracking/face_tracker.h"

namespace face {

struct FaceFrame {
  FaceUniforms uniforms;
  std::vector<std::string> labels;   // label of each handled track, for the atlas rows
  std::optional<int32_t> labelFont;  // catalogue entry to render them with; none: the shader's glyphs
  LabelLayoutSettings labelLayout;   // for layout_labels once the atlas rows are known
};

// Everything the effect's uniforms need this frame except the atlas: boxes, info, landmarks and count;
// label numbers (refreshed at `now`, steady-clock seconds), texts and name slots; the label font; the
// `Names` list (parsed after this frame's labels, so a change shows from the next frame on); and the
// Face Card offsets. Viewport height 0 counts as a 16:9 picture.
FaceFrame prepare_faces(const std::vector<FaceTrack>& tracks, LabelState& state, const FaceParams& params,
                        int32_t catalogue_size, int32_t viewport_width, int32_t viewport_height, double now);

// Row j of the atlas now shows face j's label, `width` pixels of it (at least 8 texels are shown).
void place_label(FaceUniforms& uniforms, int32_t j, float width);

}  // namespace face
