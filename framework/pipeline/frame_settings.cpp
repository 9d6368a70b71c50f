#include "framework/pipeline/frame_settings.h"

#include <algorithm>
#include <cmath>

namespace framework::pipeline {

FrameFactors frame_factors(const FrameValues& values, bool motionFields, float previousFieldDt) {
  FrameFactors f;
  const bool person = values.scope >= 0.5f;
  f.maskMode = person ? values.maskSource : 2.0f;
  // Raised to 60 x dt so the per-frame weight at 60 fps holds at any frame rate.
  f.edgeKeep = std::pow(0.9f * values.edgeSmooth, 60.0f * previousFieldDt);
  f.motionDecay = std::pow(std::clamp(values.motionDecay, 0.0f, 0.999f), 60.0f * previousFieldDt);
  f.reveal = taken_branches({false, false, motionFields}, values).motionFields;
  f.stabilise = (values.edgeSmooth > 0.001f && person) || f.reveal;
  return f;
}

ProgramSwitches taken_branches(const ProgramSwitches& offered, const FrameValues& values) {
  ProgramSwitches taken;
  taken.genericInertia = offered.genericInertia && values.inertia > 0.0f;
  taken.make3D = offered.make3D && values.studio3D > 0.001f;
  taken.motionFields = offered.motionFields && values.motionMode > 0.5f && values.motion > 0.001f;
  return taken;
}

FieldReaders field_readers(const Switches& switches, const ProgramSwitches& taken, bool debris) {
  FieldReaders r;
  // The relief lights the smoothed field and follows the body's velocity; the wrapper's sway and
  // its pre-filter move with the springs; debris collides with the body and its motion.
  r.physics = switches.effectReadsFields || taken.make3D || taken.genericInertia || debris;
  r.smoothed = r.physics;
  r.motion = switches.motionFields && (switches.effectReadsFields || debris);
  return r;
}

}  // namespace framework::pipeline
