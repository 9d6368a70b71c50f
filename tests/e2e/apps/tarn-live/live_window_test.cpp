// tarn-live as a window on a desktop, with the fixture plugin under Xvfb: the window fits the screen,
// a key tap is never lost however slowly frames come, and every way of ending it (Escape, Ctrl+C,
// SIGTERM) finishes the recording, saves the preset and prints the closing line; a recording that
// fails ends it with exit 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/run_program.h"

namespace {

// tarn-live started in a new session (so a signal to its process group is what Ctrl+C sends), then
// `actions` run once its window is on screen, with $pid and $window set; then the wait for it. With
// no actions, nothing waits for a window that may already be gone.
e2e::ProgramRun run_on_desktop(const std::string& screen, const std::vector<std::string>& args,
                               const std::string& actions, const std::vector<std::string>& env) {
  const std::string script =
      actions.empty() ? "exec \"$@\"\n"
                      : "setsid \"$@\" & pid=$!\n"
                        "window=$(timeout 60 xdotool search --sync --onlyvisible --name '^tarn-live: ' | head -n 1)\n"
                        "[ -n \"$window\" ] && xdotool windowfocus --sync \"$window\"\n" +
                            actions +
                            "\n"
                            // A tarn-live that does not end fails the test rather than hanging it.
                            "(sleep 120; kill -KILL $pid) 2>/dev/null & watchdog=$!\n"
                            "wait $pid; status=$?\n"
                            "kill $watchdog\n"
                            "exit $status\n";
  std::vector<std::string> argv = {"xvfb-run", "-a",       "-s",          "-screen 0 " + screen + "x24",
                                   "sh",       "-c",       script,        "sh",
                                   TARN_LIVE,  "--plugin", FIXTURE_PLUGIN};
  argv.insert(argv.end(), args.begin(), args.end());
  return e2e::run_program(argv, env);
}

std::string read_file(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

const std::regex kClosingLine(R"(tarn-live: (\d+) frames in [0-9.]+ s: .*)");

bool has_closing_line(const std::string& out) {
  const std::vector<std::string> lines = e2e::split(out, '\n');
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return std::regex_match(line, kClosingLine); });
}

TEST(LiveDesktop, TheWindowFitsTheScreen) {
  const std::string folder = e2e::scratch_folder();
  const struct {
    int width, height;
    bool panel;
  } cases[] = {{1280, 720, true}, {1280, 720, false}, {64, 48, true}, {720, 1280, true}};
  for (const auto& c : cases) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(size + (c.panel ? " with the panel" : " without the panel"));
    const std::string still = folder + "/" + size + ".png", shot = folder + "/shot-" + size + ".png";
    e2e::write_png(still, e2e::pattern_image(c.width, c.height, false));
    std::vector<std::string> args = {"--input", still, "--frames", "1", "--screenshot", shot};
    if (!c.panel) args.push_back("--hide-panel");
    std::filesystem::remove(shot);
    const e2e::ProgramRun run = run_on_desktop("1280x720", args, "", {});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const e2e::Image image = e2e::read_png(shot);
    EXPECT_GT(image.width, 0);
    EXPECT_LE(image.width, 1280);
    EXPECT_LE(image.height, 720);
  }
}

// The share of the panel's side of a 640x360 window that differs from the picture's solid colour.
// Without the panel the status strip under the picture narrows it a little: both stay clear of the
// part looked at.
double panel_cover(const e2e::Image& image) {
  const uint8_t* picture = &image.rgba[(static_cast<size_t>(image.height / 2) * image.width + image.width / 4) * 4];
  int differing = 0, total = 0;
  for (int y = 100; y < image.height - 40; ++y) {
    for (int x = image.width - 360; x < image.width - 40; ++x) {
      const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
      bool differs = false;
      for (int c = 0; c < 3; ++c) differs |= std::abs(p[c] - picture[c]) > 8;
      differing += differs;
      ++total;
    }
  }
  return double(differing) / total;
}

TEST(LiveDesktop, EveryShortF1TapTogglesThePanelAtOneFramePerSecond) {
  const std::string folder = e2e::scratch_folder();
  // The window's aspect: the picture fills it, the panel's side included.
  const std::string still = folder + "/still.png";
  e2e::write_png(still, e2e::pattern_image(64, 36, false));
  // A tap of 30 ms, all of it inside one frame.
  const std::string tap = "xdotool keydown F1; sleep 0.03; xdotool keyup F1";
  for (int taps = 0; taps <= 2; ++taps) {
    SCOPED_TRACE(std::to_string(taps) + " taps");
    const std::string shot = folder + "/shot" + std::to_string(taps) + ".png";
    std::string actions;
    for (int i = 0; i < taps; ++i) actions += tap + "\nsleep 0.1\n";
    const e2e::ProgramRun run = run_on_desktop(
        "1280x720", {"--input", still, "--hide-panel", "--size", "640x360", "--frames", "4", "--screenshot", shot},
        actions, {"FIXTURE_PROCESS_MS=1000"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const e2e::Image image = e2e::read_png(shot);
    ASSERT_EQ(image.width, 640);
    if (taps % 2 == 1) {
      EXPECT_GT(panel_cover(image), 0.5);
    } else {
      EXPECT_LT(panel_cover(image), 0.01);
    }
  }
}

TEST(LiveDesktop, EscapeCtrlCAndSigtermEachEndItInOrder) {
  const std::string folder = e2e::scratch_folder();
  const std::string still = folder + "/still.png";
  e2e::write_png(still, e2e::pattern_image(64, 48, false));
  const struct {
    const char* what;
    const char* action;
  } cases[] = {
      {"escape", "xdotool key Escape"},
      // What Ctrl+C at a terminal does: SIGINT to the whole process group, helpers included.
      {"ctrl-c", "kill -INT -$pid"},
      {"sigterm", "kill -TERM $pid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string record = folder + "/" + c.what + ".mp4", preset = folder + "/" + c.what + ".json";
    const e2e::ProgramRun run =
        run_on_desktop("1280x720", {"--input", still, "--record", record, "--save-preset", preset},
                       std::string("sleep 1.5\n") + c.action, {"FIXTURE_PROCESS_MS=50"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(has_closing_line(run.out)) << run.out;
    // That line alone: no output stopped early, not even the encoder the signal also reached.
    EXPECT_EQ(run.err, "tarn-live: finishing the recording " + record + "\n");
    EXPECT_NE(read_file(preset).find("\"plugin\": \"Host Fixture\""), std::string::npos) << read_file(preset);
    // The recording plays to its end: every frame decodes, no error.
    const e2e::ProgramRun play = e2e::run_program({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                                   "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", record});
    ASSERT_EQ(play.exitCode, 0) << play.err;
    EXPECT_EQ(play.err, "");
    EXPECT_GT(std::atoi(play.out.c_str()), 10) << play.out;
  }
}

// An encoder that cannot write (here a disk that is always full) ends the run in the same orderly
// way, says so in one line and exits 1: a performer must not believe it is still recording.
TEST(LiveDesktop, ARecordingThatFailsEndsTheRunWithExitOne) {
  const std::string folder = e2e::scratch_folder();
  const std::string still = folder + "/still.png";
  e2e::write_png(still, e2e::pattern_image(64, 48, false));
  const std::string record = folder + "/full.mp4";
  ASSERT_EQ(symlink("/dev/full", record.c_str()), 0);
  const e2e::ProgramRun run = run_on_desktop(
      "1280x720", {"--input", still, "-y", "--record", record, "--frames", "400"}, "", {"FIXTURE_PROCESS_MS=50"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_TRUE(has_closing_line(run.out)) << run.out;
  EXPECT_NE(run.err.find("tarn-live: the recording " + record + " failed: "), std::string::npos) << run.err;
  const std::regex closing(R"(tarn-live: (\d+) frames)");
  std::smatch frames;
  ASSERT_TRUE(std::regex_search(run.out, frames, closing)) << run.out;
  EXPECT_LT(std::stoi(frames[1]), 400) << "stopped when the recording failed, not at --frames";
}

}  // namespace
