/*
 * Hosts an FFGL plugin through its one plugMain entry, where every request is a function code plus
 * one FFMixed argument built from an integer, float or pointer. Plugin loads the library, checks
 * that its information record says FFGL 2 and initialises it, and deinitialises it on destruction
 * only if that succeeded. Instance asks the plugin for a GL instance and releases it on
 * destruction; it keeps a reference to its Plugin, which must therefore outlive it.
 */
#include "hosting/loaded_plugin.h"

#include <cstring>
#include <stdexcept>

#include "hosting/plugin_library.h"

namespace hosting {

using ffgl::FFMixed;
using ffgl::FFUInt32;

FFMixed mixed_uint(FFUInt32 value) {
  FFMixed mixed;
  // Clears the whole union first, so bits beyond the 32-bit integer are zero where pointers are
  // wider.
  mixed.PointerValue = nullptr;
  mixed.UIntValue = value;
  return mixed;
}

FFMixed mixed_pointer(const void* pointer) {
  FFMixed mixed;
  mixed.PointerValue = const_cast<void*>(pointer);
  return mixed;
}

FFMixed mixed_float(float value) {
  // A float travels as its raw bits in the integer field: 1.0f is passed as 0x3F800000.
  FFUInt32 bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return mixed_uint(bits);
}

float float_of(FFMixed value) {
  float result = 0.0f;
  std::memcpy(&result, &value.UIntValue, sizeof result);
  return result;
}

bool is_failure(FFMixed answer) {
  // An answer counts as failure when it is the FF_FAIL code or a null pointer.
  return reinterpret_cast<uintptr_t>(answer.PointerValue) == ffgl::FF_FAIL || answer.PointerValue == nullptr;
}

std::string text_of(FFMixed value) {
  return is_failure(value) ? std::string() : std::string(static_cast<const char*>(value.PointerValue));
}

Plugin::Plugin(const std::string& path) : path_(path) {
  std::string reason;
  library_.reset(open_plugin_library(path, &reason));
  if (!library_) throw std::runtime_error("cannot load plugin: " + reason);
  plugMain_ = reinterpret_cast<ffgl::PlugMainFn>(plugin_library_symbol(library_.get(), "plugMain"));
  if (!plugMain_) throw std::runtime_error("'" + path + "' is not an FFGL plugin: it has no plugMain");

  const FFMixed answer = call(ffgl::FF_GET_INFO, mixed_uint(0));
  if (is_failure(answer)) throw std::runtime_error("'" + path + "' gives no plugin information");
  // The record is copied at once, so the host keeps it however long the plugin keeps its own.
  std::memcpy(&info_, answer.PointerValue, sizeof info_);
  if (info_.APIMajorVersion != 2) {
    throw std::runtime_error("'" + path + "' is an FFGL " + std::to_string(info_.APIMajorVersion) +
                             " plugin; only FFGL 2 plugins can be hosted");
  }
  // initialised_ is set only after this succeeds, so the destructor deinitialises only a plugin
  // that was initialised.
  if (call_uint(ffgl::FF_INITIALISE_V2, 0) != ffgl::FF_SUCCESS) {
    throw std::runtime_error("'" + path + "' failed to initialise");
  }
  initialised_ = true;
}

Plugin::~Plugin() {
  if (initialised_) call_uint(ffgl::FF_DEINITIALISE, 0);
}

void Plugin::Unload::operator()(void* library) const { close_plugin_library(library); }

FFMixed Plugin::call(FFUInt32 code, FFMixed input, ffgl::FFInstanceID instance) const {
  return plugMain_(code, input, instance);
}

FFMixed Plugin::call(FFUInt32 code, const void* input, ffgl::FFInstanceID instance) const {
  return plugMain_(code, mixed_pointer(input), instance);
}

FFUInt32 Plugin::call_uint(FFUInt32 code, FFUInt32 input) const { return call(code, mixed_uint(input)).UIntValue; }

Instance::Instance(const Plugin& plugin, const ffgl::FFGLViewportStruct& viewport) : plugin_(plugin) {
  const FFMixed answer = plugin_.call(ffgl::FF_INSTANTIATE_GL, &viewport);
  if (is_failure(answer)) throw std::runtime_error("'" + plugin_.path() + "' failed to instantiate");
  // The answer pointer is the instance's id, passed with each later call for this instance.
  id_ = answer.PointerValue;
}

Instance::~Instance() { plugin_.call(ffgl::FF_DEINSTANTIATE_GL, mixed_uint(0), id_); }

}  // namespace hosting
