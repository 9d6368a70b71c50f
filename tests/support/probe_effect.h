// A small effect for construction tests: chooses what it declares before setupEffect.
#pragma once

#include <memory>
#include <string>

#include "ffgl/param.h"
#include "framework/fx_base.h"

namespace fxparams_test {

struct ProbeSetup {
  std::string text = "void main() { fragColor = texture(inputTexture, i_uv); }\n";
  bool motionFields = true;
  bool genericInertia = true;
  bool make3D = false;
  int preset = 0;
  int maskDefaults = 0;
  bool prePass = false;
  bool state = false;
};

class ProbeEffect : public FXBase {
 public:
  explicit ProbeEffect(const ProbeSetup& setup = {}) {
    addParam(std::make_unique<ffgl::ParamRange>("Card_Spacing", 1.0f, 0.0f, 40.0f));
    config.motionFields = setup.motionFields;
    config.genericInertia = setup.genericInertia;
    config.usePrePass = setup.prePass;
    config.useState = setup.state;
    setupEffect(setup.text, setup.make3D, setup.preset, setup.maskDefaults);
  }
  using FXBase::findParam;
};

// Host index of a parameter by name; paramCount() when there is none.
inline ffgl::FFUInt32 index_of(const CFFGLPluginManager& plugin, const std::string& name) {
  ffgl::FFUInt32 i = 0;
  while (i < plugin.paramCount() && plugin.paramRecord(i)->name != name) ++i;
  return i;
}

}  // namespace fxparams_test
