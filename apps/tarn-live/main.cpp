// tarn-live: an FFGL 2 effect applied live in a window to a camera, a video or an image, with a panel
// made from the plugin's own parameter list. The plugin is driven only through plugMain.
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

#include "apps/tarn-live/frame_stats.h"
#include "apps/tarn-live/frame_writer.h"
#include "apps/tarn-live/live_input.h"
#include "apps/tarn-live/options.h"
#include "apps/tarn-live/output_checks.h"
#include "apps/tarn-live/panel.h"
#include "apps/tarn-live/preset.h"
#include "apps/tarn-live/stderr_tap.h"
#include "apps/tarn-live/stop_signal.h"
#include "apps/tarn-live/v4l2_sink.h"
#include "apps/tarn-live/window.h"
#include "gl/gl.h"
#include "hosting/host_surface.h"
#include "hosting/loaded_plugin.h"
#include "hosting/mp4_sink.h"
#include "hosting/output_sink.h"
#include "hosting/params.h"
#include "platform/env_switches.h"
#include "platform/platform.h"

namespace tarn_live {
namespace {

using hosting::Frame;
using Clock = std::chrono::steady_clock;

constexpr int kMinPictureHeight = 480;
// Room left in the work area for what a window manager adds around the window: a title bar and borders.
constexpr int kTitleAllowance = 48, kBorderAllowance = 16;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string plugin_name(const hosting::Plugin& plugin) {
  const ffgl::PluginInfoStruct& info = plugin.info();
  return std::string(info.PluginName, strnlen(info.PluginName, sizeof info.PluginName));
}

// The window fits the monitor's work area: the picture at the input's aspect, small inputs enlarged,
// large ones scaled down, with room beside it for the panel, or the panel over the picture on a
// screen too narrow to leave the picture half its width.
void window_size(const Options& options, const Frame& first, const WorkArea& area, int* width, int* height) {
  if (options.width > 0) {
    *width = options.width;
    *height = options.height;
    return;
  }
  const int usable_width = area.width > kBorderAllowance ? area.width - kBorderAllowance : first.width + kPanelWidth;
  const int usable_height = area.height > kTitleAllowance ? area.height - kTitleAllowance : first.height;
  const int panel = options.hidePanel || usable_width - kPanelWidth < usable_width / 2 ? 0 : kPanelWidth;
  const double scale = std::min({std::max(1.0, double(kMinPictureHeight) / first.height),
                                 double(usable_width - panel) / first.width, double(usable_height) / first.height});
  *width = std::max(1, static_cast<int>(first.width * scale)) + panel;
  *height = std::max(1, static_cast<int>(first.height * scale));
}

// The effect's picture, as large as the area left of x = area_width and above y = area_bottom (GL's
// rows, from the bottom) allows at the input's aspect, centred on black.
void show_picture(GLuint framebuffer, int width, int height, int area_width, int area_bottom, int window_width,
                  int window_height) {
  const int area_height = std::max(1, window_height - area_bottom);
  const double scale = std::min(double(area_width) / width, double(area_height) / height);
  const int w = static_cast<int>(width * scale), h = static_cast<int>(height * scale);
  const int x = (area_width - w) / 2, y = area_bottom + (area_height - h) / 2;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, window_width, window_height);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glBlitFramebuffer(0, 0, width, height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

std::string stats_text(const FrameStats& stats, const std::string& pass_times) {
  return pass_times.empty() ? stats.line() : stats.line() + "\npasses ms:" + pass_times;
}

// Height, in ImGui's units, of the strip under the picture that holds the stats without the panel.
float strip_height(const std::string& text) { return ImGui::CalcTextSize(text.c_str()).y + 8.0f; }

void draw_strip(const std::string& text, float ui_height) {
  ImGui::GetForegroundDrawList()->AddText(ImVec2(8.0f, ui_height - strip_height(text) + 4.0f),
                                          IM_COL32(255, 255, 255, 255), text.c_str());
}

// The window's back buffer as an opaque picture, rows top to bottom.
Frame read_window(int width, int height) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  frame.rgba.resize(rows.size());
  const size_t row_bytes = static_cast<size_t>(width) * 4;
  for (int row = 0; row < height; ++row) {
    std::copy_n(rows.data() + (height - 1 - row) * row_bytes, row_bytes, frame.rgba.data() + row * row_bytes);
  }
  for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
  return frame;
}

void save_png(const std::string& path, const Frame& frame) {
  const std::unique_ptr<hosting::FrameSink> png = hosting::open_output(path, frame.width, frame.height, 1.0);
  png->write(frame);
  png->close();
}

int run(const Options& options) {
  // A live host keeps the plugin's own clock; these switch on what the plugin offers for tests
  // and diagnosis.
  if (options.sync) platform::set_env_default("FX_FACE_SYNC", "1");
  if (options.passTimes) platform::set_env_default("FX_PASS_TIMES", "1");
  std::unique_ptr<StderrTap> tap;
  if (platform::pass_times()) tap = std::make_unique<StderrTap>();

  const std::string plugin_path = options.plugin.empty() ? TV_DEFAULT_PLUGIN : options.plugin;
  if (plugin_path.empty()) throw std::runtime_error("no plugin was built beside tarn-live: give --plugin PATH");
  const hosting::Plugin plugin(plugin_path);
  const std::vector<hosting::ParamInfo> params = hosting::describe_params(plugin);
  if (options.listPanel) {
    print_panel(panel_items(params), stdout);
    return 0;
  }
  // Everything the user asked for is checked before a window opens: the preset first, then --param
  // on top of it.
  std::vector<hosting::ParamSetting> settings;
  if (!options.preset.empty()) settings = read_preset_file(params, options.preset);
  for (const std::string& assignment : options.params) settings.push_back(hosting::resolve_setting(params, assignment));

  check_outputs(options);

  LiveInput input(options.input);
  Frame frame = input.first();
  // Outputs open before the window, so a missing device stops tarn-live at once.
  std::vector<std::unique_ptr<FrameWriter>> writers;
  if (!options.record.empty()) {
    writers.push_back(std::make_unique<FrameWriter>(
        hosting::open_mp4(options.record, frame.width, frame.height, input.frame_rate()), input.frame_rate()));
  }
  if (!options.v4l2Out.empty()) {
    writers.push_back(std::make_unique<FrameWriter>(
        open_v4l2_output(options.v4l2Out, frame.width, frame.height, input.frame_rate()), input.frame_rate()));
  }

  // A recording that fails ends the run: going on would leave the user believing it records.
  const FrameWriter* recording = options.record.empty() ? nullptr : writers.front().get();
  bool recording_failed = false;

  int window_width = 0, window_height = 0;
  window_size(options, frame, primary_work_area(), &window_width, &window_height);
  Window window(window_width, window_height, "tarn-live: " + plugin_name(plugin) + " on " + input.name());

  hosting::HostSurface surface(0);
  ffgl::FFGLViewportStruct viewport{0, 0, static_cast<ffgl::FFUInt32>(frame.width),
                                    static_cast<ffgl::FFUInt32>(frame.height)};
  const hosting::Instance instance(plugin, viewport);
  Panel panel(plugin_name(plugin), params, options.preset);
  for (const hosting::ParamSetting& setting : settings) panel.queue(setting);
  panel.apply_pending(instance);
  panel.read_values(instance);

  bool show_panel = !options.hidePanel;
  FrameStats stats;
  ffgl::FFGLTextureStruct texture = surface.upload_input(frame);
  const Clock::time_point start = Clock::now();
  for (int rendered = 0; !window.should_close() && !stop_signalled() && !recording_failed; ++rendered) {
    window.begin_frame();
    const Clock::time_point work_start = Clock::now();
    for (const int key : window.take_key_presses()) {
      if (key == GLFW_KEY_F1) show_panel = !show_panel;
      // Escape in a text field only leaves the field.
      if (key == GLFW_KEY_ESCAPE && !ImGui::GetIO().WantTextInput) window.request_close();
    }
    const bool new_input = input.take(&frame);
    const std::string failure = input.take_error();
    if (!failure.empty()) std::fprintf(stderr, "tarn-live: %s; showing the last frame\n", failure.c_str());
    if (new_input) {
      if (frame.width != static_cast<int>(viewport.width) || frame.height != static_cast<int>(viewport.height)) {
        viewport.width = static_cast<ffgl::FFUInt32>(frame.width);
        viewport.height = static_cast<ffgl::FFUInt32>(frame.height);
        instance.call(ffgl::FF_RESIZE, &viewport);
      }
      texture = surface.upload_input(frame);
    }
    panel.apply_pending(instance);

    const double time = seconds_since(start);
    instance.call(ffgl::FF_SET_TIME, &time);
    ffgl::FFGLTextureStruct* inputs[] = {&texture};
    const int width = static_cast<int>(viewport.width), height = static_cast<int>(viewport.height);
    ffgl::ProcessOpenGLStruct process{1, inputs, surface.bind_output(width, height)};
    if (instance.call(ffgl::FF_PROCESS_OPENGL, &process).UIntValue != ffgl::FF_SUCCESS) {
      throw std::runtime_error("the plugin failed to process frame " + std::to_string(rendered + 1));
    }
    panel.read_events(instance);
    for (const std::unique_ptr<FrameWriter>& writer : writers) {
      const std::string stopped = writer->take_error();
      if (!stopped.empty() && writer.get() == recording) {
        std::fprintf(stderr, "tarn-live: the recording %s failed: %s; stopping\n", options.record.c_str(),
                     stopped.c_str());
        recording_failed = true;
      } else if (!stopped.empty()) {
        std::fprintf(stderr, "tarn-live: %s; that output stops here\n", stopped.c_str());
      }
      if (const int copies = writer->due(time)) {
        if (width == frame.width && height == frame.height) writer->push(surface.read_output(), copies);
      }
    }

    int fb_width = 0, fb_height = 0;
    window.framebuffer_size(&fb_width, &fb_height);
    // The picture moves aside for the panel unless the window is too narrow for both.
    // ImGui lays out in window units, which a high-density screen scales into more pixels.
    const ImVec2 ui_size = ImGui::GetIO().DisplaySize;
    const int panel_pixels = static_cast<int>(kPanelWidth * (ui_size.x > 0 ? fb_width / ui_size.x : 1.0f));
    const bool beside = show_panel && fb_width >= 2 * panel_pixels;
    // The stats sit in the panel, or in a strip under the picture, never over it.
    const std::string line = stats_text(stats, tap ? tap->pass_times() : std::string());
    const float ui_scale = ui_size.y > 0 ? fb_height / ui_size.y : 1.0f;
    const int strip_pixels = show_panel ? 0 : static_cast<int>(strip_height(line) * ui_scale);
    show_picture(process.HostFBO, width, height, beside ? fb_width - panel_pixels : fb_width, strip_pixels, fb_width,
                 fb_height);
    if (show_panel) {
      panel.draw(ui_size.x, ui_size.y, line);
    } else {
      draw_strip(line, ui_size.y);
    }
    window.draw_ui();
    stats.add(seconds_since(start), std::chrono::duration<double, std::milli>(Clock::now() - work_start).count(),
              new_input);
    if (rendered + 1 == options.frames) {
      if (!options.screenshot.empty()) save_png(options.screenshot, read_window(fb_width, fb_height));
      break;
    }
    window.swap();
  }

  // However it ends (Escape, the close button, a signal, --frames), the same orderly way out.
  window.hide();
  if (!options.record.empty()) std::fprintf(stderr, "tarn-live: finishing the recording %s\n", options.record.c_str());
  for (const std::unique_ptr<FrameWriter>& writer : writers) {
    const std::string error = writer->close();
    if (!error.empty() && writer.get() == recording) {
      std::fprintf(stderr, "tarn-live: the recording %s failed: %s\n", options.record.c_str(), error.c_str());
      recording_failed = true;
    } else if (!error.empty()) {
      std::fprintf(stderr, "tarn-live: %s\n", error.c_str());
    }
    if (writer->dropped() > 0) {
      std::fprintf(stderr, "tarn-live: the output fell behind; %d frames repeat the one before\n", writer->dropped());
    }
  }
  if (!options.savePreset.empty()) write_preset_file(options.savePreset, panel.preset());
  const double span = stats.lastSeconds - stats.firstSeconds;
  std::printf("tarn-live: %lld frames in %.1f s: %.1f fps, render thread %.2f ms/frame, input %.1f fps\n", stats.frames,
              span, span > 0 ? (stats.frames - 1) / span : 0.0, stats.frames ? stats.totalWorkMs / stats.frames : 0.0,
              span > 0 ? stats.inputs / span : 0.0);
  return recording_failed ? 1 : 0;
}

}  // namespace
}  // namespace tarn_live

int main(int argc, char** argv) {
  // A helper that exits early must surface as a write error, not kill the host.
  platform::ignore_broken_pipes();
  try {
    tarn_live::catch_stop_signals();
    tarn_live::Options options;
    if (const std::optional<int> exitCode = tarn_live::parse_options(argc, argv, &options)) return *exitCode;
    return tarn_live::run(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tarn-live: error: %s\n", error.what());
    return 1;
  }
}
