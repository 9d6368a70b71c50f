// A branded test effect on the framework, drawing flat grey so that only the brand layer adds
// anything, and the host calls the tests make on it.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "brand/branded.h"
#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"
#include "framework/fx_base.h"

namespace brand_test {

// Flat grey that ignores the input, so anything else in a frame is drawn by the brand layer.
constexpr const char* kGreyText = "void main() { fragColor = vec4(0.25, 0.25, 0.25, 1.0); }\n";

class BrandProbe : public Branded<FXBase> {
 public:
  explicit BrandProbe(const std::string& text) {
    declareBrandParameters("Brand_Text", "", false, 1, 0);
    setupEffect(text, false, 0, 0);
  }
  // Linear search by parameter name. An unknown name yields paramCount(), one past the last index,
  // and set_value and set_text pass that index on unchanged.
  ffgl::FFUInt32 index(const std::string& name) const {
    for (ffgl::FFUInt32 i = 0; i < paramCount(); ++i) {
      if (paramRecord(i)->name == name) return i;
    }
    return paramCount();
  }
};

inline ffgl::PluginDescription probe_description(const std::string& text) {
  ffgl::PluginDescription d;
  d.info.APIMajorVersion = 2;
  d.info.APIMinorVersion = 1;
  std::memcpy(d.info.PluginUniqueID, "BRND", 4);
  // The lambda captures the shader text by value, so every instance the factory makes is built
  // from the description's own copy.
  d.factory = [text] { return std::unique_ptr<CFFGLPlugin>(new BrandProbe(text)); };
  return d;
}

// The instance id is the plugin pointer itself. The cast holds only for instances made through
// probe_description's factory.
inline BrandProbe& probe(ffgl::FFInstanceID id) { return *static_cast<BrandProbe*>(static_cast<CFFGLPlugin*>(id)); }

inline void set_value(ffgl::Dispatcher& d, ffgl::FFInstanceID id, const std::string& name, float value) {
  ffgl::SetParameterStruct s{probe(id).index(name), ffgl::mixed_float(value)};
  d.call(ffgl::FF_SET_PARAMETER, ffgl::mixed_pointer(&s), id);
}

inline void set_text(ffgl::Dispatcher& d, ffgl::FFInstanceID id, const std::string& name, const std::string& text) {
  // The parameter carries a pointer into text, which lives until set_text returns.
  ffgl::SetParameterStruct s{probe(id).index(name), ffgl::mixed_pointer(text.c_str())};
  d.call(ffgl::FF_SET_PARAMETER, ffgl::mixed_pointer(&s), id);
}

}  // namespace brand_test
