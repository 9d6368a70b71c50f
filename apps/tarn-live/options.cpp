/*
 * Turns tarn-live's command line into an Options record with CLI11, then checks what the library
 * cannot: the --size text, and that --screenshot comes with --frames. Help answers an exit code
 * for main to return at once. Any other parse error is rethrown as a std::runtime_error, so main
 * prints it as one line.
 */
#include "apps/tarn-live/options.h"

#include <CLI/CLI.hpp>
#include <stdexcept>

#include "hosting/size_option.h"

namespace tarn_live {

std::optional<int> parse_options(int argc, char** argv, Options* options) {
  CLI::App app{
      "tarn-live: tries an FFGL 2 effect live in a window, on a camera, a video (looped) or an image, with every "
      "parameter of the plugin on a panel (F1 shows or hides it)."};
  // Kept as text and split into options->width and height only when given, so a run without --size
  // keeps 0 and a window fitted to the input.
  std::string size;
  app.add_option("--plugin", options->plugin, "FFGL 2 plugin library (default: the one built beside tarn-live)");
  app.add_option("--input", options->input,
                 "Camera device (/dev/videoN), video file, image or folder of images (default: the first camera)");
  app.add_option("--param", options->params,
                 "NAME=VALUE, repeatable: numbers for range and bool, element name or index for option, "
                 "text for text and file");
  app.add_option("--preset", options->preset, "Preset (JSON) applied at start, before any --param");
  app.add_option("--save-preset", options->savePreset, "Writes every parameter's value as a preset on exit");
  app.add_option("--record", options->record, "Records the effect's output as an H.264 MP4 (NAME.mp4)");
  app.add_flag("-y,--overwrite", options->overwrite, "Replaces an existing --record file (never the input)");
  app.add_option("--v4l2-out", options->v4l2Out, "Sends the effect's output to a loopback camera (/dev/videoN)");
  // The range keeps 0 out, since 0 in Options means running until the window is closed.
  app.add_option("--frames", options->frames, "Renders this many frames, then exits")->check(CLI::Range(1, 100000000));
  app.add_option("--screenshot", options->screenshot,
                 "Saves the window as a PNG after the last frame (needs --frames)");
  app.add_option("--size", size, "Window size WIDTHxHEIGHT (default: the input's, fitted to the screen)");
  app.add_flag("--hide-panel", options->hidePanel, "Starts with the parameter panel hidden");
  app.add_flag("--list-panel", options->listPanel, "Prints the panel's items, one tab-separated row each, and exits");
  app.add_flag("--sync", options->sync,
               "Each frame waits for its face detection (sets FX_FACE_SYNC; for tests and screenshots)");
  app.add_flag("--pass-times", options->passTimes,
               "Shows the plugin's per-pass GPU times on the overlay (sets FX_PASS_TIMES; slows every frame)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // app.exit prints the help and answers its exit code, which main returns before anything
    // opens.
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    throw std::runtime_error(error.what());
  }
  if (!size.empty()) {
    const platform::Size parsed = hosting::parse_size_option(size);
    options->width = parsed.width;
    options->height = parsed.height;
  }
  // Checked after parsing because frames stays 0 unless --frames was given, and the screenshot is
  // taken only when the last counted frame is reached.
  if (!options->screenshot.empty() && options->frames == 0) throw std::runtime_error("--screenshot needs --frames");
  return std::nullopt;
}

}  // namespace tarn_live
