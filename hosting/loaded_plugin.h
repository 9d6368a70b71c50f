// An FFGL 2 plugin library as a host sees it: loaded by the system's loader and reached only through
// plugMain.
#pragma once

#include <memory>
#include <string>

#include "ffgl/abi.h"

namespace hosting {

ffgl::FFMixed mixed_uint(ffgl::FFUInt32 value);
ffgl::FFMixed mixed_pointer(const void* pointer);
ffgl::FFMixed mixed_float(float value);
float float_of(ffgl::FFMixed value);
// A pointer answer that is null or the failure value reads as an empty text.
std::string text_of(ffgl::FFMixed value);
bool is_failure(ffgl::FFMixed answer);

// Loads the library, reads its information (code 0) and initialises it (code 34); the destructor
// deinitialises it (code 2) and unloads it. Throws with a one-line reason on any failure.
class Plugin {
 public:
  explicit Plugin(const std::string& path);
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  ffgl::FFMixed call(ffgl::FFUInt32 code, ffgl::FFMixed input, ffgl::FFInstanceID instance = nullptr) const;
  ffgl::FFMixed call(ffgl::FFUInt32 code, const void* input, ffgl::FFInstanceID instance = nullptr) const;
  ffgl::FFUInt32 call_uint(ffgl::FFUInt32 code, ffgl::FFUInt32 input) const;

  const ffgl::PluginInfoStruct& info() const { return info_; }
  const std::string& path() const { return path_; }

 private:
  struct Unload {
    void operator()(void* library) const;
  };
  std::string path_;
  // A member, so the library is unloaded also when the constructor throws after loading it.
  std::unique_ptr<void, Unload> library_;
  ffgl::PlugMainFn plugMain_ = nullptr;
  ffgl::PluginInfoStruct info_{};
  bool initialised_ = false;
};

// One GL instance of the plugin (code 18 with the host viewport); the destructor de-instantiates
// it (code 19). Needs the host's GL context current for its whole life.
class Instance {
 public:
  Instance(const Plugin& plugin, const ffgl::FFGLViewportStruct& viewport);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  ffgl::FFMixed call(ffgl::FFUInt32 code, ffgl::FFMixed input) const { return plugin_.call(code, input, id_); }
  ffgl::FFMixed call(ffgl::FFUInt32 code, const void* input) const { return plugin_.call(code, input, id_); }

 private:
  const Plugin& plugin_;
  ffgl::FFInstanceID id_ = nullptr;
};

}  // namespace hosting
