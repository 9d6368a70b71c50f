/*
 * Wraps the calls the hostile host makes through hosting::Plugin. The free functions read the
 * parameter count, names, types, element counts and ranges from the plugin as a whole.
 * LiveInstance owns one GL instance: its constructor instantiates with a viewport of the given
 * size and keeps the returned id, later calls pass that id, and the destructor de-instantiates
 * only while the id is non-null. Setting a parameter by name costs a linear name search on every
 * call.
 */
#include "tests/e2e/plugin/hostile/plugin_calls.h"

namespace hostile {

using ffgl::FFUInt32;
using hosting::mixed_float;
using hosting::mixed_uint;

FFUInt32 param_count(const hosting::Plugin& plugin) { return plugin.call_uint(ffgl::FF_GET_NUM_PARAMETERS, 0); }

// Compares each parameter's name text in index order and returns the first match. With no match it
// returns the count, which set and set_text pass on as the index.
FFUInt32 param_index(const hosting::Plugin& plugin, const std::string& name) {
  const FFUInt32 count = param_count(plugin);
  for (FFUInt32 i = 0; i < count; ++i) {
    if (hosting::text_of(plugin.call(ffgl::FF_GET_PARAMETER_NAME, mixed_uint(i))) == name) return i;
  }
  return count;
}

FFUInt32 param_type(const hosting::Plugin& plugin, FFUInt32 index) {
  return plugin.call_uint(ffgl::FF_GET_PARAMETER_TYPE, index);
}

FFUInt32 element_count(const hosting::Plugin& plugin, FFUInt32 index) {
  return plugin.call_uint(ffgl::FF_GET_NUM_PARAMETER_ELEMENTS, index);
}

ffgl::RangeStruct param_range(const hosting::Plugin& plugin, FFUInt32 index) {
  // The plugin fills the range through the pointer; it starts at 0..0, which is returned if the
  // plugin leaves it untouched.
  ffgl::GetRangeStruct request{index, {0, 0}};
  plugin.call(ffgl::FF_GET_RANGE, &request);
  return request.range;
}

LiveInstance::LiveInstance(const hosting::Plugin& plugin, int width, int height) : plugin_(plugin) {
  const ffgl::FFGLViewportStruct viewport{0, 0, static_cast<FFUInt32>(width), static_cast<FFUInt32>(height)};
  const ffgl::FFMixed answer = plugin_.call(ffgl::FF_INSTANTIATE_GL, &viewport);
  // On failure id_ stays null, so made() reports false and the destructor skips de-instantiation.
  if (hosting::is_failure(answer)) return;
  id_ = answer.PointerValue;
  // The smallest detection size: the detector runs on the processor, once per frame in these runs.
  set("Detection", 0);
}

LiveInstance::~LiveInstance() {
  if (id_) plugin_.call(ffgl::FF_DEINSTANTIATE_GL, mixed_uint(0), id_);
}

FFUInt32 LiveInstance::set_index(FFUInt32 index, float value) const {
  ffgl::SetParameterStruct request{index, mixed_float(value)};
  return plugin_.call(ffgl::FF_SET_PARAMETER, &request, id_).UIntValue;
}

FFUInt32 LiveInstance::set(const std::string& name, float value) const {
  return set_index(param_index(plugin_, name), value);
}

FFUInt32 LiveInstance::set_text(const std::string& name, const std::string& text) const {
  // The plugin receives a pointer into text, which is valid only for the duration of this call.
  ffgl::SetParameterStruct request{param_index(plugin_, name), hosting::mixed_pointer(text.c_str())};
  return plugin_.call(ffgl::FF_SET_PARAMETER, &request, id_).UIntValue;
}

float LiveInstance::get_index(FFUInt32 index) const {
  return hosting::float_of(plugin_.call(ffgl::FF_GET_PARAMETER, mixed_uint(index), id_));
}

void LiveInstance::set_time(double seconds) const { plugin_.call(ffgl::FF_SET_TIME, &seconds, id_); }

// Copies input because the frame holds non-const pointers to its inputs. The frame carries one
// input, and output's framebuffer is passed as the host framebuffer.
FFUInt32 LiveInstance::process(const ffgl::FFGLTextureStruct& input, const Target& output) const {
  ffgl::FFGLTextureStruct texture = input;
  ffgl::FFGLTextureStruct* inputs[1] = {&texture};
  const ffgl::ProcessOpenGLStruct frame{1, inputs, output.framebuffer};
  return plugin_.call(ffgl::FF_PROCESS_OPENGL, &frame, id_).UIntValue;
}

}  // namespace hostile
