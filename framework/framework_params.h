// The parameters the framework appends after an effect's own, and how the host is shown names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ffgl/param.h"

namespace framework {

using ParamList = std::vector<std::unique_ptr<ffglqs::Param>>;

// Default element indices of Scope and Mask_Source for an effect's maskDefaults.
struct MaskDefaults {
  size_t scope = 1;
  size_t maskSource = 0;
};
MaskDefaults mask_defaults(int32_t maskDefaults);

// Motion_Mode, Motion, Motion_Sens, Motion_Decay: only for effects that leave motion to the framework.
ParamList motion_parameters();

// Studio_3D (with make3D), then Debris through Render_Scale.
ParamList framework_parameters(bool make3D, int32_t maskDefaults);

// "Motion_Sens" shows as "Motion Sens"; the name itself, used by the shaders, keeps its underscores.
std::string display_name(std::string name);

}  // namespace framework
