// The parameters the framework appends after an effect's own, and how the host is shown names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/param_table.h"

namespace framework {

// In host order: the motion group, Studio_3D, then Debris through Render_Scale.
enum class Param {
  motionMode,
  motion,
  motionSens,
  motionDecay,
  studio3D,
  debris,
  collide,
  ground,
  material,
  edgeSmooth,
  inertia,
  scope,
  maskSource,
  lumaKey,
  renderScale,
  count
};

const ParamDefinition& param_definition(Param id);

// Default element indices of Scope and Mask_Source for an effect's maskDefaults.
struct MaskDefaults {
  size_t scope = 1;
  size_t maskSource = 0;
};
MaskDefaults mask_defaults(int32_t maskDefaults);

// The framework's parameters for an effect, in host order: the motion group only with motion reveal,
// Studio_3D only with make3D; maskDefaults picks the Scope and Mask_Source defaults.
std::vector<Declared<Param>> framework_parameters(bool motionReveal, bool make3D, int32_t maskDefaults);

// "Motion_Sens" shows as "Motion Sens"; the name itself, used by the shaders, keeps its underscores.
std::string display_name(std::string name);

}  // namespace framework
