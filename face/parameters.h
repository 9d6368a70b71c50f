// The face effect's own host parameters, in the order hosts save them.
#pragma once

#include <memory>
#include <vector>

#include "ffgl/param.h"

namespace face {

// Style, Palette, ... Card_Spacing: the 39 parameters in declaration order. The Font list is
// the font catalogue as this process first built it.
std::vector<std::unique_ptr<ffglqs::Param>> face_parameters();

// Detection budget classes: Normal (320) .. Full (1920).
constexpr long kDetectionClasses = 5;

}  // namespace face
