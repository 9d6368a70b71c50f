/*
 * Hosts the Face plugin inside this process. `open` makes a GL context and a Dispatcher from the
 * plugin's description, whose factory records the Face it creates in the shared State, then
 * initialises the plugin. `run` instantiates one instance per clip, uploads each rendered frame as
 * an RGBA texture with its host time, and hands the recorded Face's tracks to the caller after
 * every processed frame. `open` must succeed before `run`, which dereferences the dispatcher; the
 * destructor deinitialises.
 */
#include "bench/tracking/plugin_run.h"

#include <cstring>
#include <memory>

#include "bench/support/gl_session.h"
#include "face/detection/detection_input.h"
#include "face/face.h"
#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"
#include "hosting/frame.h"
#include "hosting/host_surface.h"
#include "plugin/plugin_description.h"

namespace tracking_bench {

using namespace ffgl;

struct PluginRun::State {
  std::unique_ptr<headless::GLContext> context;
  std::unique_ptr<Dispatcher> plugin;
  Face* face = nullptr;  // the instance being made or run
};

bool PluginRun::open(std::string& error) {
  // Allocated first, so the destructor frees it even when open fails below; deinitialising happens
  // only if a dispatcher was made.
  state_ = new State;
  state_->context = bench::open_gl("tracking_bench");
  if (!state_->context) {
    error = "no GL context";
    return false;
  }
  // The plugin's own description, with a factory that keeps hold of the Face it makes.
  PluginDescription description = plugin::tarn_vistara_description();
  State* state = state_;
  // Captures the State pointer rather than the object, so the Face made during FF_INSTANTIATE_GL
  // stays reachable; run depends on this to read the tracker.
  description.factory = [state] {
    auto made = std::make_unique<Face>();
    state->face = made.get();
    return std::unique_ptr<CFFGLPlugin>(std::move(made));
  };
  state_->plugin = std::make_unique<Dispatcher>(std::move(description));
  if (state_->plugin->call(FF_INITIALISE_V2, mixed_uint(0), nullptr).UIntValue != FF_SUCCESS) {
    error = "the plugin failed to initialise";
    return false;
  }
  return true;
}

PluginRun::~PluginRun() {
  if (state_ && state_->plugin) state_->plugin->call(FF_DEINITIALISE, mixed_uint(0), nullptr);
  delete state_;
}

bool PluginRun::run(const Clip& clip, const std::function<void(int, const std::vector<face::FaceTrack>&)>& seen,
                    std::string& error) {
  ClipRenderer renderer;
  if (!renderer.open(clip, error)) return false;
  const detector::DetectionSize size = face::detection_size(kClipWidth, kClipHeight, 1.0f);
  FFGLViewportStruct viewport{0, 0, static_cast<FFUInt32>(size.width), static_cast<FFUInt32>(size.height)};
  // Cleared so a Face left from a previous clip cannot pass the instantiation check.
  state_->face = nullptr;
  Dispatcher& plugin = *state_->plugin;
  const FFInstanceID id = plugin.call(FF_INSTANTIATE_GL, mixed_pointer(&viewport), nullptr).PointerValue;
  if (reinterpret_cast<uintptr_t>(id) == FF_FAIL || !state_->face) {
    error = "the plugin failed to instantiate";
    return false;
  }
  bool ok = true;
  {
    hosting::HostSurface surface(0);
    ClipFrame frame;
    hosting::Frame input;
    input.width = size.width, input.height = size.height;
    // Sized once for the detection size; every frame overwrites every byte.
    input.rgba.resize(size_t(size.width) * size.height * 4);
    for (int i = 0; i < clip.frames && ok; ++i) {
      renderer.render(i, frame);
      const detector_eval::BgrImage small = detector_eval::resize_bgr(frame.picture, size.width, size.height);
      // Swaps blue-green-red to red-green-blue with opaque alpha: pixel p's bytes start at 3p in
      // `small` and 4p in `input`.
      for (size_t p = 0; p < size_t(size.width) * size.height; ++p) {
        input.rgba[p * 4 + 0] = small.pixels[p * 3 + 2];
        input.rgba[p * 4 + 1] = small.pixels[p * 3 + 1];
        input.rgba[p * 4 + 2] = small.pixels[p * 3 + 0];
        input.rgba[p * 4 + 3] = 255;
      }
      FFGLTextureStruct texture = surface.upload_input(input);
      FFGLTextureStruct* inputs[1] = {&texture};
      // Host time from the frame index, e.g. frame 45 at 30 fps is 1.5 s.
      const double time = i / kClipFps;
      plugin.call(FF_SET_TIME, mixed_pointer(&time), id);
      const ProcessOpenGLStruct process{1, inputs, surface.bind_output(size.width, size.height)};
      if (plugin.call(FF_PROCESS_OPENGL, mixed_pointer(&process), id).UIntValue != FF_SUCCESS) {
        error = "the plugin failed to process frame " + std::to_string(i + 1) + " of " + clip.name;
        ok = false;
        break;
      }
      // Tracks are read straight from the Face after the process call returns, so they reflect
      // this frame's tracker step.
      seen(i, state_->face->tracker().tracks);
    }
  }
  // Reached after a failed frame too, so the instance is always deinstantiated once made.
  plugin.call(FF_DEINSTANTIATE_GL, mixed_uint(0), id);
  return ok;
}

}  // namespace tracking_bench
