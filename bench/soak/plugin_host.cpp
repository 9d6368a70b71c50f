#include "bench/soak/plugin_host.h"

#include "hosting/params.h"

namespace soak {

bool render_frame(const hosting::Instance& instance, hosting::HostSurface& surface, hosting::FrameSource& scene,
                  int index, int width, int height) {
  hosting::Frame frame;
  if (!scene.next(frame)) return false;
  hosting::premultiply(frame);
  ffgl::FFGLTextureStruct texture = surface.upload_input(frame);
  ffgl::FFGLTextureStruct* inputs[1] = {&texture};
  const double time = index / hosting::kDemoFps;
  instance.call(ffgl::FF_SET_TIME, &time);
  const ffgl::ProcessOpenGLStruct process{1, inputs, surface.bind_output(width, height)};
  return instance.call(ffgl::FF_PROCESS_OPENGL, &process).UIntValue == ffgl::FF_SUCCESS;
}

bool set_param(const hosting::Plugin& plugin, const hosting::Instance& instance, const std::string& name, float value) {
  for (const hosting::ParamInfo& p : hosting::describe_params(plugin)) {
    if (p.name != name) continue;
    const ffgl::SetParameterStruct set{p.index, hosting::mixed_float(value)};
    return instance.call(ffgl::FF_SET_PARAMETER, &set).UIntValue == ffgl::FF_SUCCESS;
  }
  return false;
}

}  // namespace soak
