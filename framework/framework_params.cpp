#include "framework/framework_params.h"

#include <algorithm>

namespace framework {

namespace {

Names motion_mode_names() { return {"No Motion", "Motion"}; }
Names material_names() {
  return {"None",    "Auto",     "Fragment", "Solid",  "Leaf Paper", "Water",
          "Viscous", "Gas Fire", "Light",    "Sparks", "Sand Dust",  "Digital"};
}
Names scope_names() { return {"Full Frame", "Person"}; }
Names mask_source_names() { return {"Alpha (Kelvane)", "Luma Key"}; }
Names render_scale_names() { return {"Auto", "Full", "75%", "50%"}; }

constexpr ParamRow<Param> kParams[] = {
    option_param(Param::motionMode, "Motion_Mode", 0, motion_mode_names),
    range_param(Param::motion, "Motion", 1.0f, 0.0f, 1.0f),
    range_param(Param::motionSens, "Motion_Sens", 0.6f, 0.0f, 1.0f),
    range_param(Param::motionDecay, "Motion_Decay", 0.92f, 0.0f, 0.99f),
    range_param(Param::studio3D, "Studio_3D", 0.0f, 0.0f, 1.0f),
    range_param(Param::debris, "Debris", 0.35f, 0.0f, 1.0f),
    range_param(Param::collide, "Collide", 1.0f, 0.0f, 1.0f),
    range_param(Param::ground, "Ground", 1.0f, 0.0f, 1.0f),
    option_param(Param::material, "Material", 0, material_names),
    range_param(Param::edgeSmooth, "Edge_Smooth", 0.8f, 0.0f, 1.0f),
    range_param(Param::inertia, "Inertia", 1.0f, 0.0f, 2.0f),
    // Scope's and Mask_Source's defaults are the effect's (mask_defaults).
    option_param(Param::scope, "Scope", 1, scope_names),
    option_param(Param::maskSource, "Mask_Source", 0, mask_source_names),
    range_param(Param::lumaKey, "Luma_Key", 0.12f, 0.0f, 1.0f),
    option_param(Param::renderScale, "Render_Scale", 0, render_scale_names),
};
static_assert(rows_follow_ids(kParams));

bool is_motion(Param id) {
  return id == Param::motionMode || id == Param::motion || id == Param::motionSens || id == Param::motionDecay;
}

}  // namespace

const ParamDefinition& param_definition(Param id) { return kParams[static_cast<size_t>(id)].definition; }

MaskDefaults mask_defaults(int32_t maskDefaults) {
  switch (maskDefaults) {
    case 1: return {1, 1};
    case 2: return {0, 0};
    default: return {1, 0};
  }
}

std::vector<Declared<Param>> framework_parameters(bool motionReveal, bool make3D, int32_t maskDefaults) {
  const MaskDefaults mask = mask_defaults(maskDefaults);
  std::vector<Declared<Param>> list;
  for (const ParamRow<Param>& row : kParams) {
    if (is_motion(row.id) && !motionReveal) continue;
    if (row.id == Param::studio3D && !make3D) continue;
    ParamDefinition definition = row.definition;
    if (row.id == Param::scope) definition.value = static_cast<float>(mask.scope);
    if (row.id == Param::maskSource) definition.value = static_cast<float>(mask.maskSource);
    list.push_back({row.id, make_param(definition)});
  }
  return list;
}

std::string display_name(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

}  // namespace framework
