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

}  // namespace face
