#include "framework/framework_params.h"

#include <algorithm>

using ffglqs::ParamOption;
using ffglqs::ParamRange;

namespace framework {

MaskDefaults mask_defaults(int32_t maskDefaults) {
  switch (maskDefaults) {
    case 1: return {1, 1};
    case 2: return {0, 0};
    default: return {1, 0};
  }
}

ParamList motion_parameters() {
  ParamList list;
  list.push_back(std::make_unique<ParamOption>("Motion_Mode", std::vector<std::string>{"No Motion", "Motion"}, 0));
  list.push_back(std::make_unique<ParamRange>("Motion", 1.0f, 0.0f, 1.0f));
  list.push_back(std::make_unique<ParamRange>("Motion_Sens", 0.6f, 0.0f, 1.0f));
  list.push_back(std::make_unique<ParamRange>("Motion_Decay", 0.92f, 0.0f, 0.99f));
  return list;
}

ParamList framework_parameters(bool make3D, int32_t maskDefaults) {
  const MaskDefaults mask = mask_defaults(maskDefaults);
  ParamList list;
  if (make3D) list.push_back(std::make_unique<ParamRange>("Studio_3D", 0.0f, 0.0f, 1.0f));
  list.push_back(std::make_unique<ParamRange>("Debris", 0.35f, 0.0f, 1.0f));
  list.push_back(std::make_unique<ParamRange>("Collide", 1.0f, 0.0f, 1.0f));
  list.push_back(std::make_unique<ParamRange>("Ground", 1.0f, 0.0f, 1.0f));
  list.push_back(std::make_unique<ParamOption>(
      "Material",
      std::vector<std::string>{"None", "Auto", "Fragment", "Solid", "Leaf Paper", "Water", "Viscous", "Gas Fire",
                               "Light", "Sparks", "Sand Dust", "Digital"},
      0));
  list.push_back(std::make_unique<ParamRange>("Edge_Smooth", 0.8f, 0.0f, 1.0f));
  list.push_back(std::make_unique<ParamRange>("Inertia", 1.0f, 0.0f, 2.0f));
  list.push_back(std::make_unique<ParamOption>("Scope", std::vector<std::string>{"Full Frame", "Person"}, mask.scope));
  list.push_back(std::make_unique<ParamOption>("Mask_Source", std::vector<std::string>{"Alpha (Kelvane)", "Luma Key"},
                                               mask.maskSource));
  list.push_back(std::make_unique<ParamRange>("Luma_Key", 0.12f, 0.0f, 1.0f));
  list.push_back(
      std::make_unique<ParamOption>("Render_Scale", std::vector<std::string>{"Auto", "Full", "75%", "50%"}, 0));
  return list;
}

std::string display_name(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

}  // namespace framework
