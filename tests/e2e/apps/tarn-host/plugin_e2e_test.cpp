// The product plugin driven through tarn-host, as a host would drive it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

#include "ffgl/abi.h"
#include "tests/support/run_program.h"

namespace e2e {
namespace {

// Holds the three strings compared with columns 1 to 3 of the host's listing.
struct DeclaredParam {
  std::string name, displayName, group;
};

ffgl::FFMixed uint_input(ffgl::FFUInt32 value) {
  ffgl::FFMixed m;
  // The pointer field is zeroed first, so where the union's fields overlap, the bytes beyond the
  // 32-bit value are zero rather than left over.
  m.PointerValue = nullptr;
  m.UIntValue = value;
  return m;
}

// What the plugin itself answers through plugMain, to compare with the host's listing.
std::vector<DeclaredParam> declared_params() {
  // RTLD_NOW resolves every symbol at load, so an unresolved one fails here. EXPECT is used
  // instead of ASSERT because ASSERT_* can only return from a void function.
  void* library = dlopen(PLUGIN, RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(library, nullptr) << dlerror();
  if (!library) return {};
  auto plug_main = reinterpret_cast<ffgl::PlugMainFn>(dlsym(library, "plugMain"));
  // The plugin is initialised before any query and deinitialised before dlclose, as a host would
  // do.
  plug_main(ffgl::FF_INITIALISE_V2, uint_input(0), nullptr);
  std::vector<DeclaredParam> params;
  const ffgl::FFUInt32 count = plug_main(ffgl::FF_GET_NUM_PARAMETERS, uint_input(0), nullptr).UIntValue;
  for (ffgl::FFUInt32 i = 0; i < count; ++i) {
    DeclaredParam p;
    // The name comes back as a pointer. The display name and group are instead copied into a
    // zeroed buffer, and the size given is one less than the buffer, so a terminating zero always
    // remains.
    p.name = static_cast<const char*>(plug_main(ffgl::FF_GET_PARAMETER_NAME, uint_input(i), nullptr).PointerValue);
    for (auto [code, text] : {std::pair{ffgl::FF_GET_PARAMETER_DISPLAY_NAME, &p.displayName},
                              std::pair{ffgl::FF_GET_PARAMETER_GROUP, &p.group}}) {
      char buffer[256] = {};
      ffgl::GetStringStruct request{i, buffer, sizeof buffer - 1};
      ffgl::FFMixed input;
      input.PointerValue = &request;
      plug_main(code, input, nullptr);
      *text = buffer;
    }
    params.push_back(p);
  }
  plug_main(ffgl::FF_DEINITIALISE, uint_input(0), nullptr);
  dlclose(library);
  return params;
}

// In the sanitizer build, memory that the plugin and the GL driver keep in their globals is
// reported as leaked once tarn-host unloads them, with no frames left to attribute it; tarn-host's
// own leaks are checked by the fixture runs.
ProgramRun run_plugin(const std::vector<std::string>& args) {
  // Prepends --plugin PLUGIN and turns off leak detection for the reason given above.
  std::vector<std::string> with_plugin = {"--plugin", PLUGIN};
  with_plugin.insert(with_plugin.end(), args.begin(), args.end());
  return run_host(with_plugin, {"LSAN_OPTIONS=detect_leaks=0"});
}

int max_difference(const Image& a, const Image& b, int channels) {
  int worst = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    // Only the first `channels` bytes of each 4-byte pixel are compared: 4 covers alpha, 3 leaves
    // it out. Both images are assumed to be the same size.
    if (static_cast<int>(i % 4) < channels) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
  }
  return worst;
}

TEST(HostWithPlugin, InfoShowsTheIdentity) {
  const ProgramRun run = run_plugin({"--info"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* expected : {"Unique ID:                    QKV2\n", "Name:                         Tarn Vistara\n",
                               "Type:                         effect\n", "API:                          2.1\n",
                               "Version:                      1.0\n", "Set time:                     yes\n",
                               "Minimum inputs:               1\n", "Maximum inputs:               1\n"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
  }
}

TEST(HostWithPlugin, ListParamsShowsEveryDeclaredParameterInOrder) {
  const ProgramRun run = run_plugin({"--list-params"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines = split(run.out, '\n');
  ASSERT_FALSE(lines.empty());
  // The first line is the column header, and a trailing empty line after the last newline is
  // dropped.
  lines.erase(lines.begin());  // header
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  const std::vector<DeclaredParam> declared = declared_params();
  ASSERT_EQ(lines.size(), declared.size()) << run.out;
  for (size_t i = 0; i < declared.size(); ++i) {
    const std::vector<std::string> row = split(lines[i], '\t');
    ASSERT_EQ(row.size(), 10u) << lines[i];
    EXPECT_EQ(row[0], std::to_string(i));
    EXPECT_EQ(row[1], declared[i].name);
    EXPECT_EQ(row[2], declared[i].displayName);
    EXPECT_EQ(row[3], declared[i].group);
  }
}

TEST(HostWithPlugin, PaddingTheInputTextureChangesNothing) {
  const std::string folder = scratch_folder();
  const Image input = pattern_image(37, 23, true);
  write_png(folder + "/in.png", input);
  std::vector<Image> outputs;
  // The same input is rendered unpadded and with 11 extra texels, into out0.png and out11.png.
  for (const char* pad : {"0", "11"}) {
    const std::string output = folder + "/out" + pad + ".png";
    const ProgramRun run =
        run_plugin({"--input", folder + "/in.png", "--output", output, "--frames", "3", "--pad", pad});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    outputs.push_back(read_png(output));
    ASSERT_EQ(outputs.back().width, input.width);
    ASSERT_EQ(outputs.back().height, input.height);
  }
  // Offline renders are reproducible, so any difference comes from the texture's hardware size.
  EXPECT_EQ(max_difference(outputs[0], outputs[1], 4), 0);
}

TEST(HostWithPlugin, ThePictureKeepsItsPlaceAndOrientation) {
  // Quadrants from bright (top left) to dark (bottom right): a flip or a shift reorders them.
  Image input{64, 48, std::vector<uint8_t>(64 * 48 * 4)};
  for (int y = 0; y < input.height; ++y) {
    for (int x = 0; x < input.width; ++x) {
      // The quadrant index is 2 × bottom + right, and the level is 240 − 70 × index: 240, 170,
      // 100, 30.
      const uint8_t level = static_cast<uint8_t>(240 - 70 * ((y >= 24) * 2 + (x >= 32)));
      uint8_t* p = &input.rgba[(static_cast<size_t>(y) * input.width + x) * 4];
      p[0] = p[1] = p[2] = level;
      p[3] = 255;
    }
  }
  const std::string folder = scratch_folder();
  write_png(folder + "/in.png", input);
  const ProgramRun run =
      run_plugin({"--input", folder + "/in.png", "--output", folder + "/out.png", "--frames", "3", "--pad", "5"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Image output = read_png(folder + "/out.png");
  ASSERT_EQ(output.width, 64);
  ASSERT_EQ(output.height, 48);
  // Mean level of each quadrant, away from its edges.
  double mean[4] = {};
  for (int q = 0; q < 4; ++q) {
    int count = 0;
    for (int y = 4; y < 20; ++y) {
      for (int x = 4; x < 28; ++x) {
        // q / 2 picks the lower half (row offset 24) and q % 2 the right half (column offset 32).
        // Rows 4–19 and columns 4–27 stay four pixels inside each 32×24 quadrant, giving 384
        // samples.
        const uint8_t* p = &output.rgba[(static_cast<size_t>(y + 24 * (q / 2)) * 64 + x + 32 * (q % 2)) * 4];
        mean[q] += (p[0] + p[1] + p[2]) / 3.0;
        ++count;
      }
    }
    mean[q] /= count;
  }
  // Strict order from top left to bottom right. A vertical flip would put the dark bottom
  // quadrants first, and a horizontal one would swap each pair.
  EXPECT_GT(mean[0], mean[1]);
  EXPECT_GT(mean[1], mean[2]);
  EXPECT_GT(mean[2], mean[3]);
}

TEST(HostWithPlugin, TheDemoRendersAPlayableVideo) {
  const std::string video = scratch_folder() + "/demo.mp4";
  // With no --input, the plugin renders on its own straight to an MP4.
  const ProgramRun run = run_plugin({"--size", "160x90", "--frames", "4", "--output", video});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // csv=p=0 prints just the values, comma-separated: width, height and the decoded frame count.
  const ProgramRun probe =
      run_program({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                   "stream=width,height,nb_read_frames", "-of", "csv=p=0", video});
  EXPECT_EQ(probe.out, "160,90,4\n");
}

}  // namespace
}  // namespace e2e
