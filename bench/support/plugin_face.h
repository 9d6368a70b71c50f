// The plugin's Face effect in this process, made from the plugin's own description and reached
// through plugMain's codes as a host reaches it, with the Face object at hand for reading its state.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "face/face.h"
#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"
#include "plugin/plugin_description.h"

namespace bench {

class PluginFace {
 public:
  PluginFace() : plugin_(described(&face_)) {}
  ~PluginFace() {
    if (id_) plugin_.call(ffgl::FF_DEINSTANTIATE_GL, ffgl::mixed_uint(0), id_);
    if (initialised_) plugin_.call(ffgl::FF_DEINITIALISE, ffgl::mixed_uint(0), nullptr);
  }
  PluginFace(const PluginFace&) = delete;
  PluginFace& operator=(const PluginFace&) = delete;

  // Initialises the plugin and makes one instance at width x height with the GL context current;
  // false after telling standard error why (program names the benchmark).
  bool open(int width, int height, const char* program) {
    initialised_ = plugin_.call(ffgl::FF_INITIALISE_V2, ffgl::mixed_uint(0), nullptr).UIntValue == ffgl::FF_SUCCESS;
    if (!initialised_) {
      std::fprintf(stderr, "%s: the plugin failed to initialise\n", program);
      return false;
    }
    // The describing instance the initialise call made is not the one that renders.
    face_ = nullptr;
    ffgl::FFGLViewportStruct viewport{0, 0, static_cast<ffgl::FFUInt32>(width), static_cast<ffgl::FFUInt32>(height)};
    const ffgl::FFInstanceID id =
        plugin_.call(ffgl::FF_INSTANTIATE_GL, ffgl::mixed_pointer(&viewport), nullptr).PointerValue;
    if (reinterpret_cast<uintptr_t>(id) == ffgl::FF_FAIL || !face_) {
      std::fprintf(stderr, "%s: the plugin failed to instantiate\n", program);
      return false;
    }
    id_ = id;
    return true;
  }

  ffgl::Dispatcher& plugin() { return plugin_; }
  ffgl::FFInstanceID id() const { return id_; }
  Face& face() { return *face_; }

 private:
  static ffgl::PluginDescription described(Face** made) {
    ffgl::PluginDescription description = plugin::tarn_vistara_description();
    description.factory = [made] {
      auto face = std::make_unique<Face>();
      *made = face.get();
      return std::unique_ptr<CFFGLPlugin>(std::move(face));
    };
    return description;
  }

  Face* face_ = nullptr;
  ffgl::Dispatcher plugin_;
  ffgl::FFInstanceID id_ = nullptr;
  bool initialised_ = false;
};

}  // namespace bench
