/*
 * Holds the framework's parameter table and builds from it the list an effect appends after its
 * own parameters. The rows sit in the order of the Param enum, checked at compile time, so a
 * definition is found by indexing with the id's value. framework_parameters copies rows in that
 * order, skips the motion group or Studio_3D when the effect did not switch them on, and replaces
 * the Scope and Mask_Source defaults with the effect's choice.
 */
#include "framework/framework_params.h"

#include <algorithm>

namespace framework {

namespace {

// The position of each name is the option's index: Material's 0 is None, 1 Auto, and 2 .. 11
// become material rows 0 .. 9.
Names motion_mode_names() { return {"No Motion", "Motion"}; }
Names material_names() {
  return {"None",    "Auto",     "Fragment", "Solid",  "Leaf Paper", "Water",
          "Viscous", "Gas Fire", "Light",    "Sparks", "Sand Dust",  "Digital"};
}
Names scope_names() { return {"Full Frame", "Person"}; }
Names mask_source_names() { return {"Alpha (Kelvane)", "Luma Key"}; }
Names render_scale_names() { return {"Auto", "Full", "75%", "50%"}; }

constexpr const char* kMotion = kGroupMotion;

// Row order must match the Param enum, because param_definition indexes this array with the id's
// value.
constexpr ParamRow<Param> kParams[] = {
    option_param(Param::motionMode, "Motion_Mode", 0, motion_mode_names,
                 {kMotion, "Motion: the effect appears where the picture moves; No Motion: everywhere"}),
    range_param(Param::motion, "Motion", 1.0f, 0.0f, 1.0f,
                {kMotion, "How strongly movement reveals the effect, 0 to 1 (Motion mode)"}),
    range_param(Param::motionSens, "Motion_Sens", 0.6f, 0.0f, 1.0f,
                {kMotion, "How little movement counts, 0 (large moves only) to 1 (the slightest)"}),
    range_param(Param::motionDecay, "Motion_Decay", 0.92f, 0.0f, 0.99f,
                {kMotion, "How long a revealed area lingers after the movement, 0 to 0.99"}),
    range_param(Param::studio3D, "Studio_3D", 0.0f, 0.0f, 1.0f,
                {kMotion, "Depth relief lit like a studio shot, 0 (off) to 1"}),
    range_param(Param::debris, "Debris", 0.35f, 0.0f, 1.0f,
                {kMotion, "Amount of debris pieces shed by moving figures, 0 (none) to 1"}),
    range_param(Param::collide, "Collide", 1.0f, 0.0f, 1.0f,
                {kMotion, "How much debris bounces off the figures, 0 to 1"}),
    range_param(Param::ground, "Ground", 1.0f, 0.0f, 1.0f,
                {kMotion, "How much debris lands on the frame's floor instead of falling out, 0 to 1"}),
    option_param(Param::material, "Material", 0, material_names,
                 {kMotion, "What the debris is made of; None: no debris, Auto: the effect's choice"}),
    range_param(Param::edgeSmooth, "Edge_Smooth", 0.8f, 0.0f, 1.0f,
                {kMotion, "Softening of the figure's mask edge, 0 (hard) to 1"}),
    range_param(Param::inertia, "Inertia", 1.0f, 0.0f, 2.0f,
                {kMotion, "How much the effect and debris lag and sway with movement, 0 to 2"}),
    // Scope's and Mask_Source's defaults are the effect's (mask_defaults).
    option_param(Param::scope, "Scope", 1, scope_names,
                 {kMotion, "Full Frame: the effect covers the picture; Person: only the masked figure"}),
    option_param(Param::maskSource, "Mask_Source", 0, mask_source_names,
                 {kMotion, "Where the figure's mask comes from: the input's alpha or a luma key"}),
    range_param(Param::lumaKey, "Luma_Key", 0.12f, 0.0f, 1.0f,
                {kMotion, "Brightness below which the luma key counts as background, 0 to 1"}),
    option_param(Param::renderScale, "Render_Scale", 0, render_scale_names,
                 {kMotion, "Resolution of the internal passes: Auto, Full, 75% or 50% (faster)"}),
};
static_assert(rows_follow_ids(kParams));

// The first four ids form the motion group, which is dropped when the effect has no motion reveal.
bool is_motion(Param id) {
  return id == Param::motionMode || id == Param::motion || id == Param::motionSens || id == Param::motionDecay;
}

}  // namespace

// The id's value is the row index, which holds only for ids before count.
const ParamDefinition& param_definition(Param id) { return kParams[static_cast<size_t>(id)].definition; }

// Element indices are Scope (0 Full Frame, 1 Person) and Mask_Source (0 Alpha, 1 Luma Key): 1
// gives Person with Luma Key, 2 gives Full Frame with Alpha, and any other value, 0 included,
// gives Person with Alpha.
MaskDefaults mask_defaults(int32_t maskDefaults) {
  switch (maskDefaults) {
    case 1: return {1, 1};
    case 2: return {0, 0};
    default: return {1, 0};
  }
}

// Each definition is copied so the constant table keeps its own defaults; with make3D off and no
// motion reveal, 10 of the 15 rows remain.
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

// The string is taken by value, so the caller's name keeps its underscores while every one in the
// copy becomes a space.
std::string display_name(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

}  // namespace framework
