// A test effect on the framework with the pipeline switches a test asks for, and a host to
// drive it: a dispatcher, a host framebuffer and one input picture.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"
#include "framework/fx_base.h"

namespace pipeline_test {

struct PipeOptions {
  std::string text = "void main() { fragColor = texture(inputTexture, i_uv); }\n";
  bool usePrePass = false;
  framework::pipeline::Size preSize;
  bool useState = false;
  int historyFrames = 0;
  int maskDefaults = 0;  // Person, alpha
};

class PipeEffect : public FXBase {
 public:
  explicit PipeEffect(const PipeOptions& o) {
    config.usePrePass = o.usePrePass;
    config.preSize = o.preSize;
    config.useState = o.useState;
    config.historyFrames = o.historyFrames;
    setupEffect(o.text, false, 0, o.maskDefaults);
  }
  // Host index of a parameter by name.
  ffgl::FFUInt32 index(const std::string& name) const {
    for (ffgl::FFUInt32 i = 0; i < paramCount(); ++i) {
      if (paramRecord(i)->name == name) return i;
    }
    return paramCount();
  }
};

inline ffgl::PluginDescription pipe_description(PipeOptions options) {
  ffgl::PluginDescription d;
  d.info.APIMajorVersion = 2;
  d.info.APIMinorVersion = 1;
  std::memcpy(d.info.PluginUniqueID, "PIPE", 4);
  d.factory = [options] { return std::unique_ptr<CFFGLPlugin>(new PipeEffect(options)); };
  return d;
}

}  // namespace pipeline_test
