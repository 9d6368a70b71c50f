// tarn-live driving the product plugin in a window under Xvfb: the face overlay lands on the face of
// a moving clip, the panel holds exactly the parameters a host lists, presets survive a round trip,
// and bad input stops with one clear line before any window opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/surveillance_marks.h"

namespace {

const char* const kAstronaut = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";

// tarn-live in a virtual display of its own.
e2e::ProgramRun run_live(const std::vector<std::string>& args, const char* plugin = PLUGIN) {
  std::vector<std::string> argv = {"xvfb-run", "-a", "-s", "-screen 0 1280x800x24", TARN_LIVE, "--plugin", plugin};
  argv.insert(argv.end(), args.begin(), args.end());
  return e2e::run_program(argv);
}

std::string read_file(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The astronaut at half size on a grey 400x300 canvas, its left edge at `left`.
constexpr int kWidth = 400, kHeight = 300, kTop = 30;
e2e::Image astronaut_frame(const e2e::Image& photo, int left) {
  e2e::Image frame{kWidth, kHeight, std::vector<uint8_t>(size_t(kWidth) * kHeight * 4, 60)};
  for (int y = 0; y < photo.height / 2; ++y) {
    for (int x = 0; x < photo.width / 2; ++x) {
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int d = 0; d < 4; ++d) sum += photo.rgba[(size_t(2 * y + d / 2) * photo.width + 2 * x + d % 2) * 4 + c];
        frame.rgba[(size_t(kTop + y) * kWidth + left + x) * 4 + c] = uint8_t(sum / 4);
      }
    }
  }
  return frame;
}

// The astronaut's face in the 512x512 photograph (x, y, width, height; y down), as a person boxes it.
constexpr float kFace[4] = {181, 52, 89, 126};
constexpr int kLeft = 100, kSway = 6;

// A 30-frame clip swaying the astronaut kSway pixels either side of kLeft.
std::string make_clip(const std::string& folder) {
  const e2e::Image photo = e2e::read_png(kAstronaut);
  EXPECT_EQ(photo.width, 512) << "python3-skimage's astronaut.png is missing";
  const std::string raw = folder + "/clip.rgba", clip = folder + "/clip.mp4";
  std::ofstream frames(raw, std::ios::binary);
  for (int i = 0; i < 30; ++i) {
    const int left = kLeft + int(std::lround(kSway * std::sin(i * 2 * M_PI / 30)));
    const e2e::Image frame = astronaut_frame(photo, left);
    frames.write(reinterpret_cast<const char*>(frame.rgba.data()), std::streamsize(frame.rgba.size()));
  }
  frames.close();
  const e2e::ProgramRun encode =
      e2e::run_program({"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s", "400x300", "-r",
                        "30", "-i", raw, "-c:v", "libx264", "-pix_fmt", "yuv420p", clip});
  EXPECT_EQ(encode.exitCode, 0) << encode.err;
  std::filesystem::remove(raw);
  return clip;
}

TEST(LiveWindow, SurveillanceBoxesTheFaceOfAMovingClip) {
  const std::string folder = e2e::scratch_folder();
  const std::string clip = make_clip(folder), shot = folder + "/shot.png";
  // --sync: every frame's own detection is tracked, as in the e2e renders through tarn-host.
  const e2e::ProgramRun run =
      run_live({"--input", clip, "--frames", "8", "--screenshot", shot, "--sync", "--hide-panel", "--size", "400x300",
                "--param", "Style=Surveillance", "--param", "Grain=0"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const e2e::Image image = e2e::read_png(shot);
  // A window of the clip's size: the screenshot's pixels are the clip's.
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);

  // The face in the window, widened by Box_Pad 0.25 (an eighth on every side).
  const float w = kFace[2] / 2, h = kFace[3] / 2;
  const float x0 = kLeft + kFace[0] / 2 - w * 0.125f, x1 = kLeft + kFace[0] / 2 + w * 1.125f;
  const float y0 = kTop + kFace[1] / 2 - h * 0.125f, y1 = kTop + kFace[1] / 2 + h * 1.125f;
  // Whichever frame of the sway is on screen, and the detector's box against a person's.
  const float reach = std::max(w, h) * 0.2f + kSway;
  EXPECT_GT(e2e::edge_coverage(image, true, x0, y0, y1, reach), 0.6f) << "left edge";
  EXPECT_GT(e2e::edge_coverage(image, true, x1, y0, y1, reach), 0.6f) << "right edge";
  EXPECT_GT(e2e::edge_coverage(image, false, y0, x0, x1, reach), 0.6f) << "top edge";
  EXPECT_GT(e2e::edge_coverage(image, false, y1, x0, x1, reach), 0.6f) << "bottom edge";
  int stray = 0;
  const float room = std::max(w, h) + 40.0f;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (e2e::surveillance_accent(image, x, y) && (x < x0 - room || x > x1 + room || y < y0 - room || y > y1 + room))
        ++stray;
    }
  }
  EXPECT_EQ(stray, 0);
}

TEST(LivePanel, HoldsEveryParameterAsTheHostListsIt) {
  const e2e::ProgramRun panel = e2e::run_program({TARN_LIVE, "--plugin", PLUGIN, "--list-panel"});
  const e2e::ProgramRun host = e2e::run_host({"--plugin", PLUGIN, "--list-params"});
  ASSERT_EQ(panel.exitCode, 0) << panel.err;
  ASSERT_EQ(host.exitCode, 0) << host.err;
  std::vector<std::string> items = e2e::split(panel.out, '\n'), params = e2e::split(host.out, '\n');
  ASSERT_EQ(items.size(), params.size());
  ASSERT_GT(items.size(), 2u);
  std::vector<std::string> groups_seen;
  const std::vector<std::pair<std::string, std::string>> widget_of_kind = {
      {"range", "slider"}, {"option", "combo"}, {"bool", "checkbox"}, {"text", "text field"}, {"file", "file field"}};
  for (size_t i = 1; i + 1 < items.size(); ++i) {
    // panel: index, name, display name, group, widget, range, choices, tooltip; group by group
    // host:  index, name, display name, group, kind, default, range, visible, usage, elements/extensions
    const std::vector<std::string> item = e2e::split(items[i], '\t');
    ASSERT_EQ(item.size(), 8u) << items[i];
    const size_t index = std::stoul(item[0]);
    ASSERT_LT(index + 1, params.size());
    const std::vector<std::string> param = e2e::split(params[index + 1], '\t');
    ASSERT_EQ(param.size(), 10u) << params[index + 1];
    // Each group's rows come together, in the order the groups first appear.
    if (groups_seen.empty() || groups_seen.back() != item[3]) {
      EXPECT_EQ(std::count(groups_seen.begin(), groups_seen.end(), item[3]), 0) << item[3] << " split in two";
      groups_seen.push_back(item[3]);
    }
    // The tooltip comes from the plugin's own table, through plugMain.
    EXPECT_FALSE(item[7].empty());
    SCOPED_TRACE(param[1]);
    for (size_t column = 0; column < 4; ++column) EXPECT_EQ(item[column], param[column]);
    const auto widget = std::find_if(widget_of_kind.begin(), widget_of_kind.end(),
                                     [&](const auto& pair) { return pair.first == param[4]; });
    ASSERT_NE(widget, widget_of_kind.end()) << "a kind the product plugin does not declare: " << param[4];
    EXPECT_EQ(item[4], widget->second);
    EXPECT_EQ(item[5], param[6]);
    // The host shows option elements as "Name=value"; the panel offers their names.
    std::string choices;
    for (const std::string& element : e2e::split(param[9], ';')) {
      if (param[9].empty()) break;
      const std::string trimmed = element.substr(element.find_first_not_of(' '));
      choices += (choices.empty() ? "" : "; ") +
                 trimmed.substr(0, param[4] == "option" ? trimmed.rfind('=') : std::string::npos);
    }
    EXPECT_EQ(item[6], choices);
  }
  EXPECT_EQ(groups_seen, (std::vector<std::string>{"Style", "Labels", "Detection", "Logo", "Motion & Frame"}));
}

TEST(LivePresets, ASavedPresetLoadsBackToTheSameValues) {
  const std::string folder = e2e::scratch_folder();
  const e2e::Image photo = e2e::read_png(kAstronaut);
  const std::string still = folder + "/still.png";
  e2e::write_png(still, astronaut_frame(photo, kLeft));
  const std::string first = folder + "/first.json", second = folder + "/second.json";
  const e2e::ProgramRun save =
      run_live({"--input", still, "--frames", "1", "--hide-panel", "--param", "Style=Mesh", "--param", "Tint=0.3",
                "--param", "Labels=0", "--param", "Names=Ann, Bo", "--save-preset", first});
  ASSERT_EQ(save.exitCode, 0) << save.err;
  const std::string saved = read_file(first);
  for (const char* entry : {"\"Style\": \"Mesh\"", "\"Tint\": 0.3,", "\"Labels\": false", "\"Names\": \"Ann, Bo\"",
                            "\"Palette\": \"Surveillance Red\"", "\"plugin\": \"Tarn Vistara\""}) {
    EXPECT_NE(saved.find(entry), std::string::npos) << entry << " in\n" << saved;
  }
  const e2e::ProgramRun load =
      run_live({"--input", still, "--frames", "1", "--hide-panel", "--preset", first, "--save-preset", second});
  ASSERT_EQ(load.exitCode, 0) << load.err;
  EXPECT_EQ(read_file(second), saved);
}

// The fixture plugin answers no text when asked for a text parameter's value, as some plugins do.
TEST(LivePresets, KeepTheTextSentWhenThePluginDoesNotAnswerIt) {
  const std::string folder = e2e::scratch_folder();
  const std::string still = folder + "/still.png", preset = folder + "/preset.json";
  e2e::write_png(still, e2e::pattern_image(16, 16, false));
  const e2e::ProgramRun run =
      run_live({"--input", still, "--frames", "1", "--hide-panel", "--param", "Caption=hello", "--save-preset", preset},
               FIXTURE_PLUGIN);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(read_file(preset).find("\"Caption\": \"hello\""), std::string::npos) << read_file(preset);
}

TEST(LiveBadInput, StopsWithOneClearLineAndNoWindow) {
  const std::string folder = e2e::scratch_folder();
  write_file(folder + "/not_a_video.mp4", "these bytes are no video");
  write_file(folder + "/unknown.json", R"({"parameters": {"Style": "Mesh", "Sparkle": 1}})");
  write_file(folder + "/out_of_range.json", R"({"parameters": {"Tint": 3, "Style": "Glitter"}})");
  write_file(folder + "/broken.json", R"({"parameters": {"Tint": )");
  const std::string still = folder + "/still.png";
  e2e::write_png(still, e2e::pattern_image(8, 8, false));
  write_file(folder + "/taken.mp4", "the user's own recording");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--input", "/dev/video97"}, "no camera at '/dev/video97'"},
      {{"--input", folder + "/missing.mp4"}, "no such file or folder"},
      {{"--input", folder + "/not_a_video.mp4"}, "not an image, image folder or video"},
      {{"--input", still, "--preset", folder + "/unknown.json"}, "unknown parameter 'Sparkle'"},
      {{"--input", still, "--preset", folder + "/out_of_range.json"},
       "'Style' has no element 'Glitter'; 'Tint' = 3 is outside its range 0..1"},
      {{"--input", still, "--preset", folder + "/broken.json"}, "not valid JSON"},
      {{"--input", still, "--preset", folder + "/absent.json"}, "cannot read preset"},
      {{"--input", still, "--param", "Tint=x"}, "needs a number"},
      {{"--input", still, "--v4l2-out", "/dev/video98"}, "no loopback camera at '/dev/video98'"},
      {{"--input", still, "--record", folder + "/missing/out.mp4"}, "there is no folder '" + folder + "/missing'"},
      {{"--input", still, "--record", still + "/out.mp4"}, "there is no folder '" + still + "'"},
      {{"--input", still, "--record", folder + "/out.avi"}, "give a name ending in .mp4"},
      {{"--input", still, "--record", folder + "/taken.mp4"}, "exists: give -y (--overwrite) to replace it"},
      {{"--input", folder + "/taken.mp4", "-y", "--record", folder + "/./taken.mp4"}, "never written over"},
      {{"--input", still, "--save-preset", folder + "/missing/p.json"}, "there is no folder '" + folder + "/missing'"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {TARN_LIVE, "--plugin", PLUGIN};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // No display: each must be refused before a window is asked for.
    const e2e::ProgramRun run = e2e::run_program(argv, {"DISPLAY=", "WAYLAND_DISPLAY="});
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("tarn-live: error: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_EQ(read_file(folder + "/taken.mp4"), "the user's own recording");
}

}  // namespace
