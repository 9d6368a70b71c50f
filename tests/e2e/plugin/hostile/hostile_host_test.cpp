// The built plugin in a host that behaves as badly as real ones: dirty GL state before every frame,
// odd or missing host time, values outside every range, degenerate, huge and tall sizes, input names
// that are no 2D texture, several contexts and calls from the wrong one, and the library unloaded
// under live instances. After every frame the host's state must be as it was, no GL error raised, the
// answer right and the output valid premultiplied colour.
#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <thread>

#include "headless/gl_context.h"
#include "tests/e2e/plugin/hostile/plugin_calls.h"

namespace {

using namespace hostile;
using ffgl::FF_FAIL;
using ffgl::FF_SUCCESS;
using ffgl::FFUInt32;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Read by the library when it loads or first needs them: pass timing (GPU queries on every context),
// the host time as effect clock (equal host times give equal pictures), and detection waited for on
// the render thread (faces, and so labels, from the first frames).
const bool kEnvironment = [] {
  setenv("FX_PASS_TIMES", "1", 1);
  setenv("FX_DEMO_CLOCK", "1", 1);
  setenv("FX_FACE_SYNC", "1", 1);
  return true;
}();

// An RGBA8 texture of hardware size w x h; rows bottom-up; no pixels means undefined content.
GLuint make_texture(int w, int h, const unsigned char* pixels) {
  GLuint texture = 0;
  tidy_pixel_store();
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// A flat grey picture with a soft diagonal ramp: no faces in it.
GLuint make_ramp(int w, int h) {
  std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = p[1] = p[2] = static_cast<unsigned char>(96 + (x + y) % 64);
      p[3] = 255;
    }
  }
  return make_texture(w, h, pixels.data());
}

// A photograph with a large face (from python3-skimage, which setup installs), bottom row first.
GLuint make_face_picture(int* w, int* h) {
  int channels = 0;
  unsigned char* pixels = stbi_load(TV_FACE_PHOTO, w, h, &channels, 4);
  if (!pixels) return 0;
  std::vector<unsigned char> flipped(size_t(*w) * size_t(*h) * 4);
  const size_t row = size_t(*w) * 4;
  for (int y = 0; y < *h; ++y) std::memcpy(&flipped[size_t(*h - 1 - y) * row], pixels + size_t(y) * row, row);
  stbi_image_free(pixels);
  return make_texture(*w, *h, flipped.data());
}

// A w x h logo of one opaque colour as an uncompressed TGA file.
std::string write_logo(const std::string& name, unsigned char r, unsigned char g, unsigned char b) {
  const int w = 32, h = 16;
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  std::ofstream out(path, std::ios::binary);
  const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, w, 0, h, 0, 32, 0x28};
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  for (int i = 0; i < w * h; ++i) {
    const unsigned char bgra[4] = {b, g, r, 255};
    out.write(reinterpret_cast<const char*>(bgra), 4);
  }
  return path.string();
}

// Pixels whose blue clearly outweighs red and green: the blue logo.
int blue_pixels(const std::vector<float>& rgba) {
  int count = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    count += rgba[i + 2] > rgba[i] + 0.4f && rgba[i + 2] > rgba[i + 1] + 0.4f;
  return count;
}

headless::GLContext& process_context() {
  static std::string error;
  static headless::GLContext* context = headless::GLContext::create(&error).release();
  if (!context) {
    ADD_FAILURE() << "no OpenGL 4.1 core context: " << error;
    std::abort();
  }
  return *context;
}

class HostileHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kEnvironment);
    process_context().make_current();
    plugin_ = std::make_unique<hosting::Plugin>(TV_PLUGIN_PATH);
    host_ = std::make_unique<MessyHost>();
  }
  void TearDown() override {
    host_.reset();
    plugin_.reset();
  }

  // Process-wide objects (per-context caches and queries) are made by the first instance on a
  // context and outlive it: one instance runs a frame and goes before objects are counted.
  void warm_up(const ffgl::FFGLTextureStruct& input, const Target& output) {
    LiveInstance warm(*plugin_, output.width, output.height);
    ASSERT_TRUE(warm.made());
    MessyHost::tidy(output);
    ASSERT_EQ(warm.process(input, output), FF_SUCCESS);
  }

  // One frame by the messy host; the checks are named by `what`.
  void messy_frame(const LiveInstance& instance, const ffgl::FFGLTextureStruct& input, const Target& output,
                   const std::string& what) {
    take_gl_error();
    host_->dirty(output);
    ASSERT_EQ(take_gl_error(), static_cast<GLenum>(GL_NO_ERROR)) << "the host's own calls";
    const GLStateValues before = capture_state();
    const FFUInt32 answer = instance.process(input, output);
    const GLStateValues after = capture_state();
    EXPECT_EQ(answer, FF_SUCCESS) << what;
    EXPECT_EQ(state_differences(before, after), "") << what;
    EXPECT_EQ(take_gl_error(), static_cast<GLenum>(GL_NO_ERROR)) << what;
    EXPECT_EQ(premultiplied_fault(output.read()), "") << what;
  }

  std::unique_ptr<hosting::Plugin> plugin_;
  std::unique_ptr<MessyHost> host_;
};

TEST_F(HostileHost, EveryStyleAndDebrisMaterialWithLogoAndLabelsLeavesTheHostAsItWas) {
  int w = 0, h = 0;
  const GLuint picture = make_face_picture(&w, &h);
  ASSERT_NE(picture, 0u) << "cannot read " << TV_FACE_PHOTO;
  const std::string logo = write_logo("tarn_hostile_logo.tga", 40, 200, 90);
  Target output(96, 96);
  output.clear(0.2f, 0.1f, 0.05f, 0.5f);
  const ffgl::FFGLTextureStruct input{FFUInt32(w), FFUInt32(h), FFUInt32(w), FFUInt32(h), picture};
  warm_up(input, output);
  const std::map<std::string, int> objects = count_gl_objects();
  {
    LiveInstance instance(*plugin_, w, h);
    ASSERT_TRUE(instance.made());
    instance.set_text("Logo", logo);
    instance.set("Logo_Place", 2);  // top left
    instance.set("Labels", 1);
    const FFUInt32 styles = element_count(*plugin_, param_index(*plugin_, "Style"));
    const FFUInt32 materials = element_count(*plugin_, param_index(*plugin_, "Material"));
    ASSERT_GT(styles, 1u);
    ASSERT_GT(materials, 1u);
    double seconds = 1;
    auto run = [&](const std::string& what) {
      for (int frame = 0; frame < 2; ++frame) {
        instance.set_time(seconds += 1.0 / 30);
        messy_frame(instance, input, output, what + ", frame " + std::to_string(frame));
      }
    };
    instance.set("Debris", 1);
    for (FFUInt32 style = 0; style < styles; ++style) {
      instance.set("Style", static_cast<float>(style));
      run("style " + std::to_string(style));
    }
    for (FFUInt32 material = 1; material < materials; ++material) {
      instance.set("Material", static_cast<float>(material));
      run("material " + std::to_string(material));
    }
  }
  EXPECT_EQ(count_gl_objects(), objects) << "GL objects left behind";
  glDeleteTextures(1, &picture);
  std::filesystem::remove(logo);
}

TEST_F(HostileHost, AHostsPixelTransferSettingsChangeNothingInThePicture) {
  const GLuint ramp = make_ramp(64, 64);
  const ffgl::FFGLTextureStruct input{64, 64, 64, 64, ramp};
  const std::string logo = write_logo("tarn_hostile_blue.tga", 0, 0, 255);
  std::vector<float> pictures[2];
  for (int messy = 0; messy < 2; ++messy) {
    Target output(64, 64);
    LiveInstance instance(*plugin_, 64, 64);
    ASSERT_TRUE(instance.made());
    instance.set_text("Logo", logo);
    instance.set("Logo_Place", 2);
    instance.set("Logo_Size", 4);
    instance.set("Material", 2);
    instance.set("Debris", 1);
    for (int frame = 0; frame < 3; ++frame) {
      instance.set_time(2 + frame / 30.0);
      output.clear(0, 0, 0, 0);
      MessyHost::tidy(output);
      if (messy) host_->dirty_pixel_store();
      ASSERT_EQ(instance.process(input, output), FF_SUCCESS) << (messy ? "messy" : "tidy") << " frame " << frame;
      EXPECT_EQ(take_gl_error(), static_cast<GLenum>(GL_NO_ERROR)) << (messy ? "messy" : "tidy") << " frame " << frame;
    }
    pictures[messy] = output.read();
  }
  EXPECT_GT(blue_pixels(pictures[0]), 0) << "the logo shows";
  ASSERT_EQ(pictures[0].size(), pictures[1].size());
  size_t differing = 0;
  for (size_t i = 0; i < pictures[0].size(); ++i) differing += std::fabs(pictures[0][i] - pictures[1][i]) > 1e-5f;
  EXPECT_EQ(differing, 0u) << "values that differ from the tidy host's picture";
  glDeleteTextures(1, &ramp);
  std::filesystem::remove(logo);
}

// Settings a host may leave on, each alone, that would change what a full-screen pass writes.
// Each is seen in an 8-bit output with depth and stencil buffers (where a logic op and depth and
// stencil tests act) or, for the sRGB switch, an sRGB one.
struct Leftover {
  const char* what;
  void (*set)(const MessyHost& host);
  GLenum output = GL_RGBA8;
};
const Leftover kLeftovers[] = {
    {"additive blending",
     [](const MessyHost&) {
       glEnable(GL_BLEND);
       glBlendFunc(GL_ONE, GL_ONE);
     }},
    {"reverse-subtract blending by a constant colour",
     [](const MessyHost&) {
       glEnable(GL_BLEND);
       glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
       glBlendFuncSeparate(GL_CONSTANT_COLOR, GL_ONE, GL_ONE, GL_ZERO);
       glBlendColor(0.5f, 0.25f, 1.0f, 1.0f);
     }},
    {"a scissor box",
     [](const MessyHost&) {
       glEnable(GL_SCISSOR_TEST);
       glScissor(5, 7, 20, 11);
     }},
    {"a colour mask", [](const MessyHost&) { glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE); }},
    {"culling of both faces",
     [](const MessyHost&) {
       glEnable(GL_CULL_FACE);
       glCullFace(GL_FRONT_AND_BACK);
     }},
    {"a depth test nothing passes",
     [](const MessyHost&) {
       glEnable(GL_DEPTH_TEST);
       glDepthFunc(GL_NEVER);
     }},
    {"a stencil test nothing passes",
     [](const MessyHost&) {
       glEnable(GL_STENCIL_TEST);
       glStencilFunc(GL_NEVER, 1, 0xFF);
     }},
    {"the sRGB framebuffer switch", [](const MessyHost&) { glEnable(GL_FRAMEBUFFER_SRGB); }, GL_SRGB8_ALPHA8},
    {"lines for polygons", [](const MessyHost&) { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }},
    {"rasterizer discard", [](const MessyHost&) { glEnable(GL_RASTERIZER_DISCARD); }},
    {"an exclusive-or logic op",
     [](const MessyHost&) {
       glEnable(GL_COLOR_LOGIC_OP);
       glLogicOp(GL_XOR);
     }},
    {"a nearest, repeating sampler on every unit", [](const MessyHost& host) { host.bind_sampler_everywhere(); }},
};

// Each leftover gives the tidy host's picture, bit for bit, and is still set after the frame.
TEST_F(HostileHost, EachSettingAHostLeavesOnGivesTheTidyHostsPicture) {
  const int w = 64, h = 32;
  // Smaller than the output, so that filtering (and a sampler's) shows.
  const GLuint ramp = make_ramp(40, 20);
  const ffgl::FFGLTextureStruct input{40, 20, 40, 20, ramp};
  const std::string logo = write_logo("tarn_hostile_leftover.tga", 0, 0, 255);
  // Keeps the programs cached, so each instance below does not compile them again.
  LiveInstance cached(*plugin_, w, h);
  ASSERT_TRUE(cached.made());
  auto picture = [&](const Leftover* leftover, GLenum format) {
    const Target output(w, h, format, true);
    LiveInstance instance(*plugin_, w, h);
    EXPECT_TRUE(instance.made());
    instance.set_text("Logo", logo);
    instance.set("Logo_Place", 2);
    instance.set("Logo_Size", 4);
    instance.set("Material", 2);
    instance.set("Debris", 1);
    const std::string what = leftover ? leftover->what : "tidy";
    for (int frame = 0; frame < 2; ++frame) {
      instance.set_time(2 + frame / 30.0);
      // Cleared by the tidy host: a clear is subject to some leftovers (rasterizer discard) too.
      MessyHost::tidy(output);
      output.clear(0.1f, 0.2f, 0.3f, 0.5f);
      if (leftover) leftover->set(*host_);
      take_gl_error();
      const GLStateValues before = capture_state();
      EXPECT_EQ(instance.process(input, output), FF_SUCCESS) << what;
      EXPECT_EQ(state_differences(before, capture_state()), "") << what;
      EXPECT_EQ(take_gl_error(), static_cast<GLenum>(GL_NO_ERROR)) << what;
    }
    MessyHost::tidy(output);
    return output.read();
  };
  std::map<GLenum, std::vector<float>> tidy;
  for (const Leftover& leftover : kLeftovers) {
    if (!tidy.count(leftover.output)) {
      tidy[leftover.output] = picture(nullptr, leftover.output);
      EXPECT_GT(blue_pixels(tidy[leftover.output]), 0) << "the logo shows";
    }
    const std::vector<float>& expected = tidy[leftover.output];
    const std::vector<float> messy = picture(&leftover, leftover.output);
    ASSERT_EQ(messy.size(), expected.size());
    size_t differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) differing += messy[i] != expected[i];
    EXPECT_EQ(differing, 0u) << leftover.what << ": values that differ from the tidy host's picture";
  }
  glDeleteTextures(1, &ramp);
  std::filesystem::remove(logo);
}

TEST_F(HostileHost, HostTimeNeverSentNotFiniteNegativeGoingBackOrFrozen) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::vector<double> times;  // empty: the host never sends the time
  } cases[] = {
      {"never sent", {}},
      {"not a number", {0.1, nan, 0.2, nan, 0.3}},
      {"infinite", {inf, 0.3, -inf, 0.4}},
      {"negative", {-5, -4.97, -4.94}},
      {"jumping back", {100, 100.03, 3, 3.03}},
      {"frozen", {7, 7, 7, 7}},
  };
  const GLuint ramp = make_ramp(48, 32);
  const ffgl::FFGLTextureStruct input{48, 32, 48, 32, ramp};
  Target output(48, 32);
  for (const auto& c : cases) {
    LiveInstance instance(*plugin_, 48, 32);
    ASSERT_TRUE(instance.made()) << c.what;
    instance.set("Material", 2);
    instance.set("Debris", 1);
    instance.set("Inertia", 1);
    const size_t frames = c.times.empty() ? 4 : c.times.size();
    for (size_t frame = 0; frame < frames; ++frame) {
      if (!c.times.empty()) instance.set_time(c.times[frame]);
      messy_frame(instance, input, output, std::string(c.what) + ", frame " + std::to_string(frame));
    }
  }
  glDeleteTextures(1, &ramp);
}

TEST_F(HostileHost, ValuesOutsideEveryParametersRangeAreClampedOrIgnored) {
  const GLuint ramp = make_ramp(48, 32);
  const ffgl::FFGLTextureStruct input{48, 32, 48, 32, ramp};
  Target output(48, 32);
  LiveInstance instance(*plugin_, 48, 32);
  ASSERT_TRUE(instance.made());
  const FFUInt32 count = param_count(*plugin_);
  for (float value : {kNaN, kInf, -kInf, -1e30f, 1e30f, -1.5f, 2.5f}) {
    const std::string what = "every parameter set to " + std::to_string(value);
    for (FFUInt32 i = 0; i < count; ++i) {
      const FFUInt32 type = param_type(*plugin_, i);
      if (type != ffgl::FF_TYPE_TEXT && type != ffgl::FF_TYPE_FILE) {
        EXPECT_EQ(instance.set_index(i, value), FF_SUCCESS);
      }
    }
    for (int frame = 0; frame < 2; ++frame) messy_frame(instance, input, output, what);
    for (FFUInt32 i = 0; i < count; ++i) {
      const FFUInt32 type = param_type(*plugin_, i);
      const float stored = instance.get_index(i);
      const std::string name = hosting::text_of(plugin_->call(ffgl::FF_GET_PARAMETER_NAME, hosting::mixed_uint(i)));
      if (type == ffgl::FF_TYPE_STANDARD) {
        const ffgl::RangeStruct range = param_range(*plugin_, i);
        EXPECT_TRUE(stored >= range.min && stored <= range.max) << name << " holds " << stored << " after " << what;
      } else if (type == ffgl::FF_TYPE_OPTION) {
        EXPECT_TRUE(stored >= 0 && stored < element_count(*plugin_, i) && stored == std::floor(stored))
            << name << " holds " << stored << " after " << what;
      }
    }
  }
  glDeleteTextures(1, &ramp);
}

TEST_F(HostileHost, DegenerateAndOddSizes) {
  const struct {
    FFUInt32 width, height, hardwareWidth, hardwareHeight;
    int outputWidth, outputHeight;
    FFUInt32 answer;
  } cases[] = {
      {0, 32, 64, 32, 48, 27, FF_FAIL},  // no visible width
      {64, 0, 64, 32, 48, 27, FF_FAIL},  // no visible height
      {0, 0, 0, 0, 48, 27, FF_FAIL},     // nothing at all
      {1, 1, 1, 1, 1, 1, FF_SUCCESS},       {1, 1, 64, 32, 1, 1, FF_SUCCESS},
      {33, 17, 64, 32, 33, 17, FF_SUCCESS}, {97, 55, 128, 64, 97, 55, FF_SUCCESS},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                             std::to_string(c.hardwareWidth) + "x" + std::to_string(c.hardwareHeight);
    const GLuint texture =
        make_ramp(static_cast<int>(std::max(1u, c.hardwareWidth)), static_cast<int>(std::max(1u, c.hardwareHeight)));
    const ffgl::FFGLTextureStruct input{c.width, c.height, c.hardwareWidth, c.hardwareHeight, texture};
    Target output(c.outputWidth, c.outputHeight);
    output.clear(0.25f, 0.125f, 0.0f, 0.5f);
    const std::vector<float> untouched = output.read();
    LiveInstance instance(*plugin_, c.outputWidth, c.outputHeight);
    ASSERT_TRUE(instance.made()) << what;
    for (int frame = 0; frame < 2; ++frame) {
      instance.set_time(1 + frame / 30.0);
      if (c.answer == FF_SUCCESS) {
        messy_frame(instance, input, output, what);
        continue;
      }
      take_gl_error();
      host_->dirty(output);
      const GLStateValues before = capture_state();
      EXPECT_EQ(instance.process(input, output), FF_FAIL) << what;
      EXPECT_EQ(state_differences(before, capture_state()), "") << what;
      EXPECT_EQ(take_gl_error(), static_cast<GLenum>(GL_NO_ERROR)) << what;
      EXPECT_EQ(output.read(), untouched) << what << ": a failed frame draws nothing";
    }
    glDeleteTextures(1, &texture);
  }
}

TEST_F(HostileHost, AnEightKFrame) {
  const int w = 7680, h = 4320;
  const GLuint texture = make_texture(w, h, nullptr);
  const ffgl::FFGLTextureStruct input{w, h, w, h, texture};
  Target output(w, h, GL_RGBA8);
  LiveInstance instance(*plugin_, w, h);
  ASSERT_TRUE(instance.made());
  instance.set_time(1);
  take_gl_error();
  host_->dirty(output);
  const GLStateValues before = capture_state();
  EXPECT_EQ(instance.process(input, output), FF_SUCCESS);
  EXPECT_EQ(state_differences(before, capture_state()), "");
  EXPECT_EQ(take_gl_error(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(premultiplied_fault(output.read(h / 2, 4)), "");
  glDeleteTextures(1, &texture);
}

TEST_F(HostileHost, FramesAsTallOrAsWideAsTheLargestTexture) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  ASSERT_GE(largest, 1024);
  for (const auto& [w, h] : {std::pair{16, largest}, std::pair{largest, 16}}) {
    const std::string what = std::to_string(w) + "x" + std::to_string(h);
    const GLuint texture = make_ramp(w, h);
    const ffgl::FFGLTextureStruct input{FFUInt32(w), FFUInt32(h), FFUInt32(w), FFUInt32(h), texture};
    Target output(w, h, GL_RGBA8);
    LiveInstance instance(*plugin_, w, h);
    ASSERT_TRUE(instance.made()) << what;
    instance.set_time(1);
    take_gl_error();
    host_->dirty(output);
    const GLStateValues before = capture_state();
    EXPECT_EQ(instance.process(input, output), FF_SUCCESS) << what;
    EXPECT_EQ(state_differences(before, capture_state()), "") << what;
    EXPECT_EQ(take_gl_error(), static_cast<GLenum>(GL_NO_ERROR)) << what;
    EXPECT_EQ(premultiplied_fault(output.read(h / 2, 1)), "") << what;
    glDeleteTextures(1, &texture);
  }
}

// Names that are not a live 2D texture of this context: the frame fails, draws nothing and leaves
// no GL error; the next good frame draws.
TEST_F(HostileHost, InputsThatAreNotLive2DTexturesAreRefusedWithoutAGLError) {
  GLuint deleted = make_ramp(8, 8), unbound = 0, noImage = 0, volume = 0, layers = 0;
  glDeleteTextures(1, &deleted);
  glGenTextures(1, &unbound);
  glGenTextures(1, &noImage);
  glBindTexture(GL_TEXTURE_2D, noImage);
  glGenTextures(1, &volume);
  glBindTexture(GL_TEXTURE_3D, volume);
  glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, 48, 32, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenTextures(1, &layers);
  glBindTexture(GL_TEXTURE_2D_ARRAY, layers);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 48, 32, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindTexture(GL_TEXTURE_3D, 0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  const struct {
    const char* what;
    GLuint name;
  } cases[] = {
      {"texture 0", 0},
      {"a deleted texture", deleted},
      {"a name never made", 987654},
      {"a name made but never bound", unbound},
      {"a 2D texture without an image", noImage},
      {"a 3D texture", volume},
      {"a 2D array texture", layers},
  };
  const GLuint ramp = make_ramp(48, 32);
  Target output(48, 32);
  output.clear(0.25f, 0.125f, 0.0f, 0.5f);
  const std::vector<float> untouched = output.read();
  LiveInstance instance(*plugin_, 48, 32);
  ASSERT_TRUE(instance.made());
  for (const auto& c : cases) {
    take_gl_error();
    host_->dirty(output);
    const GLStateValues before = capture_state();
    EXPECT_EQ(instance.process({48, 32, 48, 32, c.name}, output), FF_FAIL) << c.what;
    EXPECT_EQ(state_differences(before, capture_state()), "") << c.what;
    EXPECT_EQ(take_gl_error(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    EXPECT_EQ(output.read(), untouched) << c.what << ": a failed frame draws nothing";
  }
  messy_frame(instance, {48, 32, 48, 32, ramp}, output, "a good texture after the bad ones");
  EXPECT_NE(output.read(), untouched);
  for (GLuint texture : {unbound, noImage, volume, layers, ramp}) glDeleteTextures(1, &texture);
}

TEST_F(HostileHost, AnErrorTheHostLeftPendingIsStillThereAfterAGoodFrame) {
  const GLuint ramp = make_ramp(48, 32);
  Target output(48, 32);
  LiveInstance instance(*plugin_, 48, 32);
  ASSERT_TRUE(instance.made());
  take_gl_error();
  host_->dirty(output);
  glEnable(GL_TEXTURE_2D);  // not a switch of the core profile: GL_INVALID_ENUM
  EXPECT_EQ(instance.process({48, 32, 48, 32, ramp}, output), FF_SUCCESS);
  EXPECT_EQ(take_gl_error(), static_cast<GLenum>(GL_INVALID_ENUM));
  glDeleteTextures(1, &ramp);
}

// An instance set up in one context and called from another (which shares nothing with it) fails
// there without a GL error, and de-instantiating it there deletes none of that context's objects.
TEST_F(HostileHost, AnInstanceCalledAndDeinstantiatedFromAnotherContextLeavesThatContextAlone) {
  const GLuint ownRamp = make_ramp(40, 24);
  Target ownOutput(40, 24);
  auto instance = std::make_unique<LiveInstance>(*plugin_, 40, 24);
  ASSERT_TRUE(instance->made());
  messy_frame(*instance, {40, 24, 40, 24, ownRamp}, ownOutput, "in its own context");

  std::string error;
  std::unique_ptr<headless::GLContext> other = headless::GLContext::create(&error);
  ASSERT_TRUE(other) << error;
  {
    MessyHost otherHost;
    Target output(40, 24);
    const GLuint ramp = make_ramp(40, 24);
    // More framebuffers and textures than the instance made, so its names are also names here.
    std::vector<GLuint> framebuffers(24), textures(24);
    glGenFramebuffers(24, framebuffers.data());
    glGenTextures(24, textures.data());
    for (size_t i = 0; i < framebuffers.size(); ++i) {
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
      glBindTexture(GL_TEXTURE_2D, textures[i]);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    output.clear(0.25f, 0.125f, 0.0f, 0.5f);
    const std::vector<float> untouched = output.read();
    const std::map<std::string, int> objects = count_gl_objects();
    for (int frame = 0; frame < 2; ++frame) {
      take_gl_error();
      otherHost.dirty(output);
      const GLStateValues before = capture_state();
      EXPECT_EQ(instance->process({40, 24, 40, 24, ramp}, output), FF_FAIL);
      EXPECT_EQ(state_differences(before, capture_state()), "");
      EXPECT_EQ(take_gl_error(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(output.read(), untouched) << "a refused frame draws nothing";
    instance.reset();
    EXPECT_EQ(take_gl_error(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(count_gl_objects(), objects) << "the other context's objects after the de-instantiation";
    glDeleteFramebuffers(24, framebuffers.data());
    glDeleteTextures(24, textures.data());
    glDeleteTextures(1, &ramp);
  }
  other.reset();
  process_context().make_current();
  LiveInstance later(*plugin_, 40, 24);
  ASSERT_TRUE(later.made());
  messy_frame(later, {40, 24, 40, 24, ownRamp}, ownOutput, "a new instance in the first context");
  glDeleteTextures(1, &ownRamp);
}

TEST_F(HostileHost, InstancesOnSharedSeparateAndRecreatedContexts) {
  // Each context has its own host with its own objects; B shares A's objects, C shares nothing.
  struct Side {
    std::unique_ptr<headless::GLContext> context;
    std::unique_ptr<MessyHost> host;
    std::unique_ptr<Target> output;
    GLuint ramp = 0;
    std::unique_ptr<LiveInstance> instance;
    std::map<std::string, int> objects;
  };
  auto open = [&](Side& side, const headless::GLContext* share) {
    std::string error;
    side.context = headless::GLContext::create(&error, share);
    ASSERT_TRUE(side.context) << error;
    side.host = std::make_unique<MessyHost>();
    side.output = std::make_unique<Target>(40, 24);
    side.ramp = make_ramp(40, 24);
    warm_up({40, 24, 40, 24, side.ramp}, *side.output);
    side.objects = count_gl_objects();
    side.instance = std::make_unique<LiveInstance>(*plugin_, 40, 24);
    ASSERT_TRUE(side.instance->made());
    side.instance->set("Material", 2);
    side.instance->set("Debris", 1);
  };
  // Objects of a context that shares them with another still alive are not counted: the other
  // one's instance makes its own meanwhile.
  auto close = [&](Side& side, const char* what, bool count) {
    side.context->make_current();
    side.instance.reset();
    if (count) {
      EXPECT_EQ(count_gl_objects(), side.objects) << what << ": GL objects left behind";
    }
    side.output.reset();
    side.host.reset();
    glDeleteTextures(1, &side.ramp);
    side.context.reset();
  };
  auto frames = [&](Side& side, const char* what, int count) {
    side.context->make_current();
    std::swap(host_, side.host);
    for (int frame = 0; frame < count; ++frame) {
      side.instance->set_time(1 + frame / 30.0);
      messy_frame(*side.instance, {40, 24, 40, 24, side.ramp}, *side.output, what);
    }
    std::swap(host_, side.host);
  };

  Side a, b, c;
  open(a, nullptr);
  open(b, a.context.get());
  open(c, nullptr);
  for (int round = 0; round < 2; ++round) {
    frames(a, "context A", 2);
    frames(b, "context B, shared with A", 2);
    frames(c, "context C, on its own", 2);
  }
  close(c, "context C", true);
  Side again;
  open(again, nullptr);
  frames(again, "a context made after C was destroyed", 3);
  frames(a, "context A again", 1);
  close(again, "the new context", true);
  close(b, "context B", false);
  close(a, "context A", true);
  process_context().make_current();
}

TEST_F(HostileHost, AFileDroppedInPlaceIsPickedUpWhenTheHostSendsNoTime) {
  const GLuint ramp = make_ramp(64, 64);
  const ffgl::FFGLTextureStruct input{64, 64, 64, 64, ramp};
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "tarn_hostile_dropped.tga";
  std::filesystem::remove(path);
  Target output(64, 64);
  LiveInstance instance(*plugin_, 64, 64);
  ASSERT_TRUE(instance.made());
  instance.set_text("Logo", path.string());
  instance.set("Logo_Place", 2);
  instance.set("Logo_Size", 4);
  messy_frame(instance, input, output, "before the file exists");
  EXPECT_EQ(blue_pixels(output.read()), 0);

  const std::string written = write_logo(path.filename().string(), 0, 0, 255);
  // Longer than the interval between looks at an unchanged logo value.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  // The file is decoded on the loader thread and shows some frames later: a bounded number.
  int blue = 0;
  for (int frame = 0; frame < 2000 && blue == 0; ++frame) {
    if (frame > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    messy_frame(instance, input, output, "after the file appeared");
    blue = blue_pixels(output.read());
  }
  EXPECT_GT(blue, 0) << "the logo was looked at again";
  std::filesystem::remove(written);
  glDeleteTextures(1, &ramp);
}

TEST_F(HostileHost, UnloadingTheLibraryUnderLiveInstancesNeitherHangsNorTouchesTheHost) {
  const GLuint ramp = make_ramp(40, 24);
  const ffgl::FFGLTextureStruct input{40, 24, 40, 24, ramp};
  Target output(40, 24);
  {
    LiveInstance first(*plugin_, 40, 24), second(*plugin_, 40, 24);
    ASSERT_TRUE(first.made() && second.made());
    messy_frame(first, input, output, "first instance");
    messy_frame(second, input, output, "second instance");
    first.abandon();
    second.abandon();
  }
  host_->dirty(output);
  const GLStateValues before = capture_state();
  plugin_.reset();
  EXPECT_EQ(state_differences(before, capture_state()), "");
  EXPECT_EQ(take_gl_error(), static_cast<GLenum>(GL_NO_ERROR));
#ifdef _WIN32
  // The instances' workers still run code of the DLL, so it must stay mapped until they are out of it
  // (unmapped under them, they crash or hang the host now and then).
  EXPECT_NE(GetModuleHandleW(std::filesystem::path(TV_PLUGIN_PATH).filename().c_str()), nullptr);
#endif

  plugin_ = std::make_unique<hosting::Plugin>(TV_PLUGIN_PATH);
  LiveInstance later(*plugin_, 40, 24);
  ASSERT_TRUE(later.made());
  messy_frame(later, input, output, "an instance of the library loaded again");
  glDeleteTextures(1, &ramp);
}

}  // namespace
