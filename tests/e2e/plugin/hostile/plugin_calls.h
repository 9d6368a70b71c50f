// The calls the hostile host makes, all through plugMain: parameters by name, host time, frames.
#pragma once

#include <string>

#include "ffgl/abi.h"
#include "hosting/loaded_plugin.h"
#include "tests/e2e/plugin/hostile/messy_host.h"

namespace hostile {

// Index of the parameter with this name, or the parameter count when there is none.
ffgl::FFUInt32 param_index(const hosting::Plugin& plugin, const std::string& name);
ffgl::FFUInt32 param_count(const hosting::Plugin& plugin);
ffgl::FFUInt32 param_type(const hosting::Plugin& plugin, ffgl::FFUInt32 index);
ffgl::FFUInt32 element_count(const hosting::Plugin& plugin, ffgl::FFUInt32 index);
ffgl::RangeStruct param_range(const hosting::Plugin& plugin, ffgl::FFUInt32 index);

// One GL instance (code 18) detecting at the smallest size; the destructor de-instantiates it
// (code 19) unless it was abandoned.
class LiveInstance {
 public:
  LiveInstance(const hosting::Plugin& plugin, int width, int height);
  ~LiveInstance();
  LiveInstance(const LiveInstance&) = delete;
  LiveInstance& operator=(const LiveInstance&) = delete;

  bool made() const { return id_ != nullptr; }
  // The host forgets the instance without de-instantiating it.
  void abandon() { id_ = nullptr; }

  ffgl::FFUInt32 set(const std::string& name, float value) const;
  ffgl::FFUInt32 set_index(ffgl::FFUInt32 index, float value) const;
  ffgl::FFUInt32 set_text(const std::string& name, const std::string& text) const;
  float get_index(ffgl::FFUInt32 index) const;
  void set_time(double seconds) const;
  // One frame of input into output, bound as the host's framebuffer as it is.
  ffgl::FFUInt32 process(const ffgl::FFGLTextureStruct& input, const Target& output) const;

 private:
  const hosting::Plugin& plugin_;
  ffgl::FFInstanceID id_ = nullptr;
};

}  // namespace hostile
