// The face effect's own host parameters, in the order hosts save them.
#pragma once

#include <vector>

#include "framework/param_table.h"

namespace face {

enum class Param {
  style,
  palette,
  tint,
  facePop,
  lineWidth,
  labels,
  labelSize,
  boxPad,
  minConfidence,
  maxBoxSize,
  smooth,
  scan,
  scanlines,
  grain,
  clones,
  cloneRate,
  bandLength,
  detection,
  strictFaces,
  font,
  names,
  labelMode,
  textZoom,
  textSway,
  textNoise,
  jaw,
  zoom,
  offset,
  slices,
  veilWidth,
  veilHeight,
  bloomSize,
  density,
  cardSize,
  cardAspect,
  cardTilt,
  cardZoom,
  background,
  cardSpacing,
  count
};

const framework::ParamDefinition& param_definition(Param id);

// Whether the style with this Style value (rounded) draws anything with the parameter; a host may
// hide the ones that do not.
bool applies_to_style(Param id, long style);

// Style, Palette, ... Card_Spacing: the 39 parameters in declaration order. The Font list is
// the font catalogue as this process first built it.
std::vector<framework::Declared<Param>> face_parameters();

// Detection budget classes: Normal (320) .. Full (1920).
constexpr long kDetectionClasses = 5;

}  // namespace face
