// The per-face uniform block of the style shader, computed on the CPU each frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "face/layout/labels.h"
#include "face/tracking/face_tracker.h"

namespace face {

constexpr int32_t kMaxFaces = 24;  // MAXF of the shader
// Label atlas: one row of this height per face slot.
constexpr int32_t kLabelAtlasWidth = 1024;
constexpr int32_t kLabelRowHeight = 48;

// Element j describes the j-th confirmed track; elements from faceCount on stay zero. Uploaded whole, 24 at a time.
struct FaceUniforms {
  float faceBox[kMaxFaces][4] = {};   // smoothed box widened by `Box_Pad`
  float faceInfo[kMaxFaces][4] = {};  // alpha, id, confidence, age
  float faceEyes[kMaxFaces][4] = {};
  float faceNM[kMaxFaces][4] = {};  // nose, mouth centre
  int32_t faceCount = 0;
  float labelUV[kMaxFaces][4] = {};  // zero unless labels went into the atlas
  float fontLabels = 0;
  float cardOff[kMaxFaces][2] = {};  // Face Card offset in P space; y always 0
};

// Parameter values as read this frame (options unrounded).
struct FaceParams {
  float Box_Pad = 0.25f;
  float Label_Mode = 0;
  float Font = 0;
  float Style = 1;
  float Card_Spacing = 1;
  float Card_Size = 1;
  float Card_Aspect = 0.72f;
  std::string Names;
};

struct FaceFrame {
  FaceUniforms uniforms;
  std::vector<std::string> labels;   // label of each handled track, for the atlas rows
  std::optional<int32_t> labelFont;  // catalogue entry to render them with; none: the shader's glyphs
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
