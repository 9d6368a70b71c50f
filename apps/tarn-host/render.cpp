/*
 * Runs one render. It reads the first frame before creating a GL context, so an empty input fails
 * early, then sizes the viewport from the job or from that frame and opens the output sink. Next
 * it creates the plugin Instance and applies parameter settings and beat info. The loop then
 * uploads, sets time, processes, reads back and writes each frame until the frame limit or the end
 * of the source. Each frame is premultiplied before upload, and the sink is closed only after the
 * loop ends without an exception.
 */
#include "apps/tarn-host/render.h"

#include <algorithm>
#include <stdexcept>

#include "headless/gl_context.h"
#include "hosting/host_surface.h"
#include "hosting/output_sink.h"

namespace tarn_host {

namespace {

// As many copies of the input as the plugin asks for (0 for a source, 2 for a mixer).
ffgl::FFUInt32 input_count(const Plugin& plugin) {
  const ffgl::FFUInt32 minimum = plugin.call_uint(ffgl::FF_GET_PLUGIN_CAPS, ffgl::FF_CAP_MINIMUM_INPUT_FRAMES);
  const ffgl::FFUInt32 maximum = plugin.call_uint(ffgl::FF_GET_PLUGIN_CAPS, ffgl::FF_CAP_MAXIMUM_INPUT_FRAMES);
  if (minimum == ffgl::FF_FAIL || maximum == ffgl::FF_FAIL) return 1;
  // A failed query assumes one input. Otherwise the count is max(minimum, 1) capped by the
  // maximum: minimum 0 and maximum 0 give 0, effect values 1 and 1 give 1, mixer values 2 and 2
  // give 2.
  return std::min(std::max(minimum, 1u), maximum);
}

void check_texture_size(int width, int height) {
  GLint max_side = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
  if (width > max_side || height > max_side) {
    throw std::runtime_error(std::to_string(width) + "x" + std::to_string(height) +
                             " exceeds the GL texture limit of " + std::to_string(max_side));
  }
}

}  // namespace

int render(const Plugin& plugin, FrameSource& source, const RenderJob& job) {
  Frame frame;
  if (!source.next(frame)) throw std::runtime_error("the input has no frames");
  premultiply(frame);

  std::string error;
  const std::unique_ptr<headless::GLContext> context = headless::GLContext::create(&error);
  if (!context) throw std::runtime_error(error);

  // A job width of 0 makes the viewport follow each frame's size, resizing the instance whenever
  // that size changes.
  const bool follow_input = job.width == 0;
  ffgl::FFGLViewportStruct viewport{0, 0, static_cast<ffgl::FFUInt32>(follow_input ? frame.width : job.width),
                                    static_cast<ffgl::FFUInt32>(follow_input ? frame.height : job.height)};
  check_texture_size(static_cast<int>(viewport.width), static_cast<int>(viewport.height));
  const std::unique_ptr<FrameSink> sink =
      open_output(job.output, static_cast<int>(viewport.width), static_cast<int>(viewport.height), job.fps);

  HostSurface surface(job.pad);
  const Instance instance(plugin, viewport);
  for (const ParamSetting& setting : job.settings) apply_setting(instance, setting, "tarn-host");
  // If either bpm or phase is given, both are sent, with the missing one set to 120 bpm or phase
  // 0.
  if (job.bpm || job.phase) {
    const ffgl::SetBeatinfoStruct beat{job.bpm.value_or(120.0f), job.phase.value_or(0.0f)};
    instance.call(ffgl::FF_SET_BEATINFO, &beat);
  }

  const ffgl::FFUInt32 inputs = input_count(plugin);
  int written = 0;
  for (;;) {
    if (follow_input &&
        (frame.width != static_cast<int>(viewport.width) || frame.height != static_cast<int>(viewport.height))) {
      viewport.width = static_cast<ffgl::FFUInt32>(frame.width);
      viewport.height = static_cast<ffgl::FFUInt32>(frame.height);
      instance.call(ffgl::FF_RESIZE, &viewport);
    }
    // The texture carries job.pad extra texels on each side, so the limit is checked on the padded
    // size for every frame.
    check_texture_size(frame.width + job.pad, frame.height + job.pad);
    ffgl::FFGLTextureStruct texture = surface.upload_input(frame);
    // Every input slot points at the same uploaded texture.
    std::vector<ffgl::FFGLTextureStruct*> textures(inputs, &texture);
    // Time comes from the frame count, not the wall clock: frame index 30 at 30 fps is at 1.0 s,
    // however fast rendering runs.
    const double time = written / job.fps;
    instance.call(ffgl::FF_SET_TIME, &time);
    ffgl::ProcessOpenGLStruct process{
        inputs, textures.data(),
        surface.bind_output(static_cast<int>(viewport.width), static_cast<int>(viewport.height))};
    if (instance.call(ffgl::FF_PROCESS_OPENGL, &process).UIntValue != ffgl::FF_SUCCESS) {
      throw std::runtime_error("the plugin failed to process frame " + std::to_string(written + 1));
    }
    sink->write(surface.read_output());
    ++written;
    if (job.frameWritten) job.frameWritten(written);
    // frames of -1 never equals written, so the loop then runs until the source ends.
    if (written == job.frames || !source.next(frame)) break;
    premultiply(frame);
  }
  sink->close();
  return written;
}

}  // namespace tarn_host
