// What the per-face layout reads (the parameters) and fills (the style shader's per-face uniform
// block), apart from the code that computes them so each layout step can share them.
#pragma once

#include <cstdint>
#include <string>

namespace face {

constexpr int32_t kMaxFaces = 24;  // MAXF of the shader
// Label atlas: one row of this height per face slot.
constexpr int32_t kLabelAtlasWidth = 1024;
constexpr int32_t kLabelRowHeight = 48;
// Measure's crops (and so its numeric tags) per face.
constexpr int32_t kMeasureCrops = 7;

// Element j describes the j-th confirmed track; elements from faceCount on stay zero. Uploaded whole, 24 at a time.
struct FaceUniforms {
  float faceBox[kMaxFaces][4] = {};   // smoothed box widened by `Box_Pad`
  float faceInfo[kMaxFaces][4] = {};  // alpha, id, confidence, age
  float faceEyes[kMaxFaces][4] = {};
  float faceNM[kMaxFaces][4] = {};  // nose, mouth centre
  int32_t faceCount = 0;
  float labelUV[kMaxFaces][4] = {};  // zero unless labels went into the atlas
  float fontLabels = 0;
  float cardOff[kMaxFaces][2] = {};     // Face Card offset in P space; y always 0
  float labelShift[kMaxFaces][2] = {};  // label bar offset in P space (labels_layout)
  // Measure: offset of tag k of face j (entry j * kMeasureCrops + k) in P space, and the P-space
  // rectangle (x0, y0, x1, y1) its face's tags cover with those offsets.
  float measureShift[kMaxFaces * kMeasureCrops][2] = {};
  float measureReach[kMaxFaces][4] = {};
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
  float Labels = 1;
  float Label_Size = 1;
  float Line_Width = 2;
  float Text_Zoom = 0.3f;
  float Text_Sway = 0.3f;
  float Text_Noise = 0.2f;
  float Clone_Rate = 1.5f;
  float time = 0;           // the effect's time uniform, seconds
  float mainPassScale = 1;  // the main pass's size over the viewport's (Render_Scale)
  std::string Names;
};

}  // namespace face
