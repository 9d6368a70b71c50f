/*
 * Fills an Options from argv with CLI11. Most options write straight into the struct; --size,
 * --bpm and --phase go through locals that are copied only after a successful parse. --help
 * returns CLI11's exit code for main to return at once, and any other parse error becomes a
 * std::runtime_error carrying CLI11's message. A nullopt answer means run with the parsed options.
 */
#include "apps/tarn-host/options.h"

#include <CLI/CLI.hpp>
#include <stdexcept>

#include "hosting/size_option.h"

namespace tarn_host {

std::optional<int> parse_options(int argc, char** argv, Options* options) {
  CLI::App app{
      "tarn-host: a headless FFGL 2 host. Renders an image, a folder of images or a video through an FFGL 2 "
      "effect plugin; with no arguments it renders the built-in demo to out/demo.mp4."};
  std::string size;
  // Locals let Options keep bpm and phase as empty optionals unless the option was actually given.
  float bpm = 0.0f, phase = 0.0f;
  app.add_option("--plugin", options->plugin, "FFGL 2 plugin library (default: the one built beside tarn-host)");
  app.add_flag("--info", options->info, "Print the plugin's identity, capabilities and extended information");
  app.add_flag("--list-params", options->listParams, "Print the plugin's parameters as a host would show them");
  app.add_option("--input", options->input, "Image file, folder of images (name order) or video file");
  app.add_option("--output", options->output,
                 "NAME.png (the last frame), NAME.mp4 (H.264) or FOLDER/ (numbered PNGs; the trailing / asks for "
                 "a folder)");
  app.add_flag("-y,--overwrite", options->overwrite, "Replaces an existing output (an input is never replaced)");
  app.add_option("--size", size, "Host viewport WIDTHxHEIGHT (default: the input's size)");
  app.add_option("--frames", options->frames,
                 "Number of frames (a still image repeats; a folder or video may end sooner)")
      ->check(CLI::Range(1, 100000000));
  app.add_option("--fps", options->fps, "Frame rate: host time advances by 1/FPS per frame")
      ->check(CLI::Range(0.001, 10000.0));
  auto* bpm_option =
      app.add_option("--bpm", bpm, "Beats per minute sent to the plugin")->check(CLI::Range(1.0, 10000.0));
  auto* phase_option =
      app.add_option("--phase", phase, "Bar phase (0 to 1) sent to the plugin")->check(CLI::Range(0.0, 1.0));
  app.add_option("--param", options->params,
                 "NAME=VALUE, repeatable: numbers for range and bool, element name or index for option, "
                 "text for text and file");
  app.add_flag("--sync", options->sync,
               "Each frame waits for its face detection before tracking, so renders come out the same every time "
               "(sets FX_FACE_SYNC; a live host never waits)");
  app.add_option("--pad", options->pad, "Texels added to both hardware dimensions of the input texture")
      ->check(CLI::Range(0, 4096));
  app.add_flag("--quiet", options->quiet, "Print only errors and the closing line, no progress");
  app.add_option("--progress-every", options->progressInterval,
                 "Seconds between progress lines when standard error is not a terminal (a log); 0 shows every "
                 "frame from the first, without the quiet first two seconds")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 3600.0));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // app.exit prints the help and answers the code main should return.
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    throw std::runtime_error(error.what());
  }
  // Without --size, width and height stay 0, which run and render treat as following the input's
  // size.
  if (!size.empty()) {
    // parse_size_option turns the WIDTHxHEIGHT text into a platform::Size; its two parts are
    // copied into Options just below.
    const platform::Size parsed = hosting::parse_size_option(size);
    options->width = parsed.width;
    options->height = parsed.height;
  }
  // count() separates a given value from the default 0.0, which --phase can legitimately take.
  if (bpm_option->count() > 0) options->bpm = bpm;
  if (phase_option->count() > 0) options->phase = phase;
  return std::nullopt;
}

}  // namespace tarn_host
