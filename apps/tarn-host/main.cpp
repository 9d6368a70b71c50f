// tarn-host: loads an FFGL 2 plugin and drives it only through plugMain, headless.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "apps/tarn-host/options.h"
#include "apps/tarn-host/render.h"
#include "hosting/demo_scene.h"
#include "hosting/frame_source.h"
#include "hosting/loaded_plugin.h"
#include "hosting/output_path.h"
#include "hosting/params.h"
#include "hosting/progress.h"
#include "hosting/report.h"
#include "platform/platform.h"

namespace tarn_host {
namespace {

constexpr double kDefaultFps = 30.0;

int run(const Options& options) {
  // Effects of the FX family follow the host's clock only when asked. An offline render must: it then
  // follows --fps however fast the machine renders. Waiting for each frame's face detection is a
  // choice (--sync): without it faces land as they would in a live host.
  platform::set_env_default("FX_DEMO_CLOCK", "1");
  if (options.sync) platform::set_env_default("FX_FACE_SYNC", "1");
  const std::string plugin_path = options.plugin.empty() ? TV_DEFAULT_PLUGIN : options.plugin;
  if (plugin_path.empty()) throw std::runtime_error("no plugin was built beside tarn-host: give --plugin PATH");
  const Plugin plugin(plugin_path);
  if (options.info) print_info(plugin, stdout);
  const std::vector<ParamInfo> params = describe_params(plugin);
  if (options.listParams) print_params(params, stdout);
  if (options.info || options.listParams) return 0;

  RenderJob job;
  for (const std::string& assignment : options.params) job.settings.push_back(resolve_setting(params, assignment));
  job.width = options.width;
  job.height = options.height;
  job.frames = options.frames > 0 ? options.frames : -1;
  job.bpm = options.bpm;
  job.phase = options.phase;
  job.pad = options.pad;

  std::unique_ptr<FrameSource> source;
  if (options.input.empty()) {
    job.fps = options.fps > 0 ? options.fps : kDemoFps;
    if (job.width == 0) job.width = kDemoWidth, job.height = kDemoHeight;
    const int frames = job.frames > 0 ? job.frames : static_cast<int>(std::lround(kDemoSeconds * job.fps));
    source = open_demo_scene(job.width, job.height, frames, job.fps);
    job.output = options.output.empty() ? "out/demo.mp4" : options.output;
  } else {
    if (options.output.empty()) throw std::runtime_error("--input needs an --output");
    source = open_input(options.input);
    job.fps = options.fps > 0 ? options.fps : source->frame_rate() > 0 ? source->frame_rate() : kDefaultFps;
    job.output = options.output;
  }
  if (job.frames < 0) job.frames = source->default_frame_count();
  // Before any frame is rendered: a refused output costs the user nothing.
  std::vector<std::string> inputs;
  if (!options.input.empty()) inputs.push_back(options.input);
  check_not_overwriting(job.output, output_kind(job.output), inputs, options.overwrite);

  const auto start = std::chrono::steady_clock::now();
  Progress progress = start_progress(options.quiet ? nullptr : stderr, options.progressInterval, job.frames,
                                     platform::steady_clock_ns());
  job.frameWritten = [&progress](int written) { show_progress(progress, written, platform::steady_clock_ns()); };
  int written = 0;
  try {
    written = render(plugin, *source, job);
  } catch (...) {
    end_progress(progress);
    throw;
  }
  end_progress(progress);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("tarn-host: rendered %d frames to %s in %.1f s\n", written, job.output.c_str(), seconds);
  return 0;
}

}  // namespace
}  // namespace tarn_host

int main(int argc, char** argv) {
  // A helper that exits early must surface as a write error, not kill the host.
  platform::ignore_broken_pipes();
  try {
    tarn_host::Options options;
    if (const std::optional<int> exitCode = tarn_host::parse_options(argc, argv, &options)) return *exitCode;
    return tarn_host::run(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tarn-host: error: %s\n", error.what());
    return 1;
  }
}
