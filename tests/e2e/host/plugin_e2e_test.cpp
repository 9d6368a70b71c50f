// The product plugin driven through tarn-host, as a host would drive it.
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "ffgl/abi.h"
#include "run_program.h"

namespace e2e {
namespace {

// The three text columns each parameter shows in the host's listing (name, display name, group),
// read here straight from the plugin so the listing test can compare them column by column.
struct DeclaredParam {
  std::string name, display_name, group;
};

// The pointer member is cleared first so the whole input starts from zero before the 32-bit
// integer is written over it.
ffgl::FFMixed uint_input(ffgl::FFUInt32 value) {
  ffgl::FFMixed m;
  m.PointerValue = nullptr;
  m.UIntValue = value;
  return m;
}

// What the plugin itself answers through plugMain, to compare with the host's listing.
std::vector<DeclaredParam> declared_params() {
  // RTLD_LOCAL keeps the plugin's symbols out of the global namespace, so this copy does not mix
  // with anything else loaded into the test process.
  void* library = dlopen(PLUGIN, RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(library, nullptr) << dlerror();
  // On a failed load the list comes back empty, so the listing test fails on its count check
  // instead of calling through a null pointer.
  if (!library) return {};
  auto plug_main = reinterpret_cast<ffgl::PlugMainFn>(dlsym(library, "plugMain"));
  // The plugin is initialised before any parameter query and deinitialised at the end, before the
  // library is closed.
  plug_main(ffgl::FF_INITIALISE_V2, uint_input(0), nullptr);
  std::vector<DeclaredParam> params;
  const ffgl::FFUInt32 count = plug_main(ffgl::FF_GET_NUM_PARAMETERS, uint_input(0), nullptr).UIntValue;
  for (ffgl::FFUInt32 i = 0; i < count; ++i) {
    DeclaredParam p;
    // The name comes back as a pointer in the result, while the display name and group below are
    // copied into a buffer the caller supplies.
    p.name = static_cast<const char*>(plug_main(ffgl::FF_GET_PARAMETER_NAME, uint_input(i), nullptr).PointerValue);
    for (auto [code, text] : {std::pair{ffgl::FF_GET_PARAMETER_DISPLAY_NAME, &p.display_name},
                              std::pair{ffgl::FF_GET_PARAMETER_GROUP, &p.group}}) {
      char buffer[256] = {};
      // Passing one less than the buffer's size keeps its zeroed last byte as a terminator, even
      // if the plugin fills every byte it is allowed.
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

// Here i % 4 is the channel index. With 3 only colour is compared; with 4 alpha is compared too.
// Both images must be the same size, which the caller asserts first.
int max_difference(const Image& a, const Image& b, int channels) {
  int worst = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    if (static_cast<int>(i % 4) < channels) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
  }
  return worst;
}

TEST(HostWithPlugin, InfoShowsTheIdentity) {
  const ProgramRun run = run_host({"--plugin", PLUGIN, "--info"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Each label is padded to a fixed width, so these lines match only with the exact padding and
  // trailing newline.
  for (const char* expected : {"Unique ID:                    QKV2\n", "Name:                         Tarn Vistara\n",
                               "Type:                         effect\n", "API:                          2.1\n",
                               "Version:                      1.0\n", "Set time:                     yes\n",
                               "Minimum inputs:               1\n", "Maximum inputs:               1\n"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
  }
}

TEST(HostWithPlugin, ListParamsShowsEveryDeclaredParameterInOrder) {
  const ProgramRun run = run_host({"--plugin", PLUGIN, "--list-params"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> lines = split(run.out, '\n');
  ASSERT_FALSE(lines.empty());
  lines.erase(lines.begin());  // header
  // Output that ends in a newline splits into a last empty element, which is dropped here.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  const std::vector<DeclaredParam> declared = declared_params();
  ASSERT_EQ(lines.size(), declared.size()) << run.out;
  for (size_t i = 0; i < declared.size(); ++i) {
    const std::vector<std::string> row = split(lines[i], '\t');
    ASSERT_EQ(row.size(), 10u) << lines[i];
    EXPECT_EQ(row[0], std::to_string(i));
    EXPECT_EQ(row[1], declared[i].name);
    EXPECT_EQ(row[2], declared[i].display_name);
    EXPECT_EQ(row[3], declared[i].group);
  }
}

TEST(HostWithPlugin, AnImageRoundTripsThroughThePassThroughEffect) {
  struct Case {
    const char* what;
    bool with_alpha;
    const char* pad;
  };
  for (const Case& c : {Case{"opaque", false, "0"}, Case{"opaque, padded texture", false, "11"},
                        Case{"translucent, padded texture", true, "3"}}) {
    const std::string folder = scratch_folder();
    const Image input = pattern_image(37, 23, c.with_alpha);
    write_png(folder + "/in.png", input);
    const ProgramRun run = run_host({"--plugin", PLUGIN, "--input", folder + "/in.png", "--output", folder + "/out.png",
                              "--frames", "3", "--pad", c.pad});
    ASSERT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    const Image output = read_png(folder + "/out.png");
    ASSERT_EQ(output.width, input.width) << c.what;
    ASSERT_EQ(output.height, input.height) << c.what;
    // Alpha survives exactly; colour through premultiplication and back may move by one step.
    EXPECT_EQ(max_difference(output, input, 3), c.with_alpha ? 1 : 0) << c.what;
    // Across all four channels the worst difference is still the colour step, so a translucent
    // image also expects 1 here.
    EXPECT_EQ(max_difference(output, input, 4), c.with_alpha ? 1 : 0) << c.what;
  }
}

TEST(HostWithPlugin, TheDemoRendersAPlayableVideo) {
  const std::string video = scratch_folder() + "/demo.mp4";
  // With no --input the host renders its own demo picture, and ffprobe's csv=p=0 prints just
  // width, height and decoded frame count.
  const ProgramRun run = run_host({"--plugin", PLUGIN, "--size", "160x90", "--frames", "4", "--output", video});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const ProgramRun probe = run_program({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                 "stream=width,height,nb_read_frames", "-of", "csv=p=0", video});
  EXPECT_EQ(probe.out, "160,90,4\n");
}

}  // namespace
}  // namespace e2e
