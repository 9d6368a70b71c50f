// The built plugin as a host loads it, with a log function set through SetLogCallback: a logo that
// cannot be used gives the host one line, on the host's own thread, however many frames follow.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ffgl/abi.h"
#include "ffgl/mixed.h"
#include "tests/support/gl_test.h"
#include "tests/support/host_harness.h"

namespace {

using namespace ffgl;

// Holds every line passed to the host's log, plus a flag set when any line arrives on a thread
// other than the one that initialised host_log, which is the thread running the test.
struct HostLog {
  std::vector<std::string> lines;
  bool otherThread = false;
  std::thread::id hostThread = std::this_thread::get_id();
};
// The callback receives only the line, with no context pointer, so what it records has to live in
// a global.
HostLog host_log;

void receive_line(const char* line) {
  host_log.lines.emplace_back(line);
  if (std::this_thread::get_id() != host_log.hostThread) host_log.otherThread = true;
}

class HostLogGL : public tv_test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    library_ = dlopen(TV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    plugMain_ = reinterpret_cast<PlugMainFn>(dlsym(library_, "plugMain"));
    setLog_ = reinterpret_cast<void (*)(LogCallbackFn)>(dlsym(library_, "SetLogCallback"));
    ASSERT_NE(plugMain_, nullptr);
    ASSERT_NE(setLog_, nullptr);
    // Naming the folder after the gtest random seed keeps runs with different seeds from sharing
    // one folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("tv-host-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    if (library_) dlclose(library_);
    std::error_code ignored;
    // The error_code overload does not throw, so a failed cleanup cannot fail the test.
    std::filesystem::remove_all(folder_, ignored);
  }
  // Looks up a parameter's index by name, comparing at most 16 characters, the width of an FFGL
  // parameter name. If no name matches, it records a test failure and returns 0.
  FFUInt32 param_index(const char* name) {
    const FFUInt32 count = plugMain_(FF_GET_NUM_PARAMETERS, mixed_uint(0), nullptr).UIntValue;
    for (FFUInt32 i = 0; i < count; ++i) {
      const char* n = static_cast<const char*>(plugMain_(FF_GET_PARAMETER_NAME, mixed_uint(i), nullptr).PointerValue);
      if (n && std::strncmp(n, name, 16) == 0) return i;
    }
    ADD_FAILURE() << "no parameter " << name;
    return 0;
  }

  void* library_ = nullptr;
  PlugMainFn plugMain_ = nullptr;
  void (*setLog_)(LogCallbackFn) = nullptr;
  std::filesystem::path folder_;
};

TEST_F(HostLogGL, AnUnusableLogoGivesTheHostOneLineAcrossManyFrames) {
  const std::string damaged = (folder_ / "logo.png").string();
  // The file holds a PNG signature followed only by text, so it looks like an image but cannot be
  // decoded.
  std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\n but nothing after the signature";
  // This path is never created.
  const std::string missing = (folder_ / "gone.png").string();

  std::vector<std::array<unsigned char, 4>> texels(16, {90, 120, 150, 255});
  const GLuint input_texture = tv_test::make_input_texture(4, 4, texels);
  auto target = std::make_unique<tv_test::FloatTarget>(4, 4);
  // The callback is installed before FF_INITIALISE_V2, so nothing the plugin logs from then on is
  // missed.
  setLog_(receive_line);
  ASSERT_EQ(plugMain_(FF_INITIALISE_V2, mixed_uint(0), nullptr).PointerValue, nullptr);
  const FFUInt32 logo = param_index("Logo");
  FFGLViewportStruct viewport{0, 0, 4, 4};
  const FFInstanceID instance = plugMain_(FF_INSTANTIATE_GL, mixed_pointer(&viewport), nullptr).PointerValue;
  ASSERT_NE(reinterpret_cast<uintptr_t>(instance), uintptr_t{FF_FAIL});
  FFGLTextureStruct input{4, 4, 4, 4, input_texture};
  FFGLTextureStruct* inputs[1] = {&input};
  ProcessOpenGLStruct frame{1, inputs, target->framebuffer};
  // Ten frames, past the logo's recheck interval several times, and then, while the loader thread
  // has not answered, more (a bounded number).
  auto run_frames = [&](const std::string& value) {
    // The plugin gets a pointer into the caller's string, which outlives every frame of this call.
    SetParameterStruct set{logo, mixed_pointer(value.c_str())};
    EXPECT_EQ(plugMain_(FF_SET_PARAMETER, mixed_pointer(&set), instance).UIntValue, FF_SUCCESS);
    const size_t lines = host_log.lines.size();
    // The loop always runs at least 10 frames. After that it keeps going, sleeping 1 ms per frame,
    // until a new line arrives or 20000 frames have passed. A line that comes at frame 3 therefore
    // still faces frames 4 to 9, which must not repeat it.
    for (int i = 0; i < 10 || (i < 20000 && host_log.lines.size() == lines); ++i) {
      // Advancing the clock one second per frame carries the logo's recheck interval past many
      // times.
      double seconds = i;
      plugMain_(FF_SET_TIME, mixed_pointer(&seconds), instance);
      target->bind();
      ASSERT_EQ(plugMain_(FF_PROCESS_OPENGL, mixed_pointer(&frame), instance).UIntValue, FF_SUCCESS);
      if (i >= 10) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };

  run_frames(damaged);
  // Exactly one line must arrive, however many frames and rechecks follow.
  ASSERT_EQ(host_log.lines.size(), 1u);
  EXPECT_NE(host_log.lines[0].find(damaged), std::string::npos) << host_log.lines[0];
  // Switching to a different unusable path must give one new line, which names that path and its
  // cause.
  run_frames(missing);
  ASSERT_EQ(host_log.lines.size(), 2u);
  EXPECT_NE(host_log.lines[1].find(missing), std::string::npos) << host_log.lines[1];
  EXPECT_NE(host_log.lines[1].find("no such file"), std::string::npos) << host_log.lines[1];
  EXPECT_FALSE(host_log.otherThread);

  EXPECT_EQ(plugMain_(FF_DEINSTANTIATE_GL, mixed_uint(0), instance).UIntValue, FF_SUCCESS);
  EXPECT_EQ(plugMain_(FF_DEINITIALISE, mixed_uint(0), nullptr).PointerValue, nullptr);
  // The log function is cleared after the plugin is deinitialised, before TearDown closes the
  // library.
  setLog_(nullptr);
  target.reset();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteTextures(1, &input_texture);
}

}  // namespace
