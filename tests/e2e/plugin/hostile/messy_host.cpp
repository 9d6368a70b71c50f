/*
 * Builds a deliberately careless OpenGL host for plugin tests. MessyHost makes its own textures,
 * buffers, vertex array, program and sampler. dirty() binds them and sets non-default pipeline and
 * pixel-store state, and tidy() puts the context back to GL defaults. capture_state() takes a
 * fixed, ordered snapshot before and after a plugin call so state_differences() can pair entries
 * by position, and count_gl_objects() counts live objects per kind. Target owns an output texture
 * and framebuffer. Everything acts on the current context, so that context must be current for
 * construction, use and destruction.
 */
#include "tests/e2e/plugin/hostile/messy_host.h"

#include <cmath>
#include <sstream>

namespace hostile {
namespace {

// Number of texture units visited by capture, dirty, tidy and the sampler loops; MessyHost's
// texture array in the header is also sized 16 to match.
constexpr int kUnits = 16;
// Highest object name probed per kind; objects whose names exceed it are not counted.
constexpr GLuint kNamesCounted = 4096;

// Queries into a four-slot array, so count must be 1..4. A single value keeps the bare name, while
// several get an index suffix: "viewport" with count 4 yields viewport[0] through viewport[3].
// Boolean state read this way comes back as 0 or 1.
void add_integers(GLStateValues& out, const std::string& name, GLenum pname, int count = 1) {
  GLint values[4] = {0, 0, 0, 0};
  glGetIntegerv(pname, values);
  for (int i = 0; i < count; ++i) out.emplace_back(count == 1 ? name : name + "[" + std::to_string(i) + "]", values[i]);
}

// Float counterpart of add_integers, but it always adds the index suffix, e.g. "clear colour[3]"
// for the alpha component.
void add_floats(GLStateValues& out, const std::string& name, GLenum pname, int count) {
  GLfloat values[4] = {0, 0, 0, 0};
  glGetFloatv(pname, values);
  for (int i = 0; i < count; ++i) out.emplace_back(name + "[" + std::to_string(i) + "]", values[i]);
}

// Returns the new shader name right after compiling; the caller attaches, links and deletes it.
GLuint compile(GLenum stage, const char* text) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

}  // namespace

// Records the active unit as an offset from GL_TEXTURE0, then activates each unit in turn to read
// its 2D texture and sampler, because those bindings belong to a unit. Entries are appended in a
// fixed order that state_differences depends on.
GLStateValues capture_state() {
  GLStateValues s;
  GLint active = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  s.emplace_back("active texture unit", active - GL_TEXTURE0);
  for (int unit = 0; unit < kUnits; ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    add_integers(s, "2D texture on unit " + std::to_string(unit), GL_TEXTURE_BINDING_2D);
    add_integers(s, "sampler on unit " + std::to_string(unit), GL_SAMPLER_BINDING);
  }
  // Puts back the unit saved at the start; without this the capture itself would leave unit 15
  // active and show up as a difference.
  glActiveTexture(static_cast<GLenum>(active));

  const std::pair<const char*, GLenum> integers[] = {
      {"program", GL_CURRENT_PROGRAM},
      {"vertex array", GL_VERTEX_ARRAY_BINDING},
      {"array buffer", GL_ARRAY_BUFFER_BINDING},
      {"element array buffer", GL_ELEMENT_ARRAY_BUFFER_BINDING},
      {"pixel pack buffer", GL_PIXEL_PACK_BUFFER_BINDING},
      {"pixel unpack buffer", GL_PIXEL_UNPACK_BUFFER_BINDING},
      {"uniform buffer", GL_UNIFORM_BUFFER_BINDING},
      {"draw framebuffer", GL_DRAW_FRAMEBUFFER_BINDING},
      {"read framebuffer", GL_READ_FRAMEBUFFER_BINDING},
      {"renderbuffer", GL_RENDERBUFFER_BINDING},
      {"pack alignment", GL_PACK_ALIGNMENT},
      {"pack row length", GL_PACK_ROW_LENGTH},
      {"pack skip rows", GL_PACK_SKIP_ROWS},
      {"pack skip pixels", GL_PACK_SKIP_PIXELS},
      {"unpack alignment", GL_UNPACK_ALIGNMENT},
      {"unpack row length", GL_UNPACK_ROW_LENGTH},
      {"unpack skip rows", GL_UNPACK_SKIP_ROWS},
      {"unpack skip pixels", GL_UNPACK_SKIP_PIXELS},
      {"unpack image height", GL_UNPACK_IMAGE_HEIGHT},
      {"blend", GL_BLEND},
      {"blend source rgb", GL_BLEND_SRC_RGB},
      {"blend destination rgb", GL_BLEND_DST_RGB},
      {"blend source alpha", GL_BLEND_SRC_ALPHA},
      {"blend destination alpha", GL_BLEND_DST_ALPHA},
      {"blend equation rgb", GL_BLEND_EQUATION_RGB},
      {"blend equation alpha", GL_BLEND_EQUATION_ALPHA},
      {"scissor test", GL_SCISSOR_TEST},
      {"depth test", GL_DEPTH_TEST},
      {"depth function", GL_DEPTH_FUNC},
      {"depth write", GL_DEPTH_WRITEMASK},
      {"stencil test", GL_STENCIL_TEST},
      {"stencil function", GL_STENCIL_FUNC},
      {"cull face", GL_CULL_FACE},
      {"cull face mode", GL_CULL_FACE_MODE},
      {"front face", GL_FRONT_FACE},
      {"dither", GL_DITHER},
      {"sRGB framebuffer", GL_FRAMEBUFFER_SRGB},
      {"polygon offset fill", GL_POLYGON_OFFSET_FILL},
      {"polygon mode", GL_POLYGON_MODE},
      {"polygon smooth", GL_POLYGON_SMOOTH},
      {"colour logic op", GL_COLOR_LOGIC_OP},
      {"logic op mode", GL_LOGIC_OP_MODE},
      {"rasterizer discard", GL_RASTERIZER_DISCARD},
      {"multisample", GL_MULTISAMPLE},
      {"sample alpha to coverage", GL_SAMPLE_ALPHA_TO_COVERAGE},
      {"sample coverage", GL_SAMPLE_COVERAGE},
      {"sample mask", GL_SAMPLE_MASK},
      {"sample shading", GL_SAMPLE_SHADING},
      {"clip distance 0", GL_CLIP_DISTANCE0},
      {"clip distance 7", GL_CLIP_DISTANCE7},
  };
  // Every entry in the table is a single integer; state with several components follows with
  // explicit counts.
  for (const auto& [name, pname] : integers) add_integers(s, name, pname);
  add_integers(s, "viewport", GL_VIEWPORT, 4);
  add_integers(s, "scissor box", GL_SCISSOR_BOX, 4);
  add_integers(s, "colour write mask", GL_COLOR_WRITEMASK, 4);
  add_floats(s, "clear colour", GL_COLOR_CLEAR_VALUE, 4);
  add_floats(s, "blend colour", GL_BLEND_COLOR, 4);
  return s;
}

// Pairs entries by position, so both lists must come from capture_state, and names are taken from
// before. For example, a program left bound gives "program: 0 -> 7". A length mismatch adds one
// extra line after the per-entry ones.
std::string state_differences(const GLStateValues& before, const GLStateValues& after) {
  std::ostringstream out;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i].second != after[i].second) {
      out << before[i].first << ": " << before[i].second << " -> " << after[i].second << "\n";
    }
  }
  if (before.size() != after.size()) out << "different state lists\n";
  return out.str();
}

// Probes names 1 through kNamesCounted with each kind's glIs* function, so the nine kinds cost
// 36864 queries. Captureless lambdas convert to the plain function pointers the table holds.
std::map<std::string, int> count_gl_objects() {
  const std::pair<const char*, GLboolean (*)(GLuint)> kinds[] = {
      {"textures", [](GLuint n) { return glIsTexture(n); }},
      {"buffers", [](GLuint n) { return glIsBuffer(n); }},
      {"framebuffers", [](GLuint n) { return glIsFramebuffer(n); }},
      {"renderbuffers", [](GLuint n) { return glIsRenderbuffer(n); }},
      {"vertex arrays", [](GLuint n) { return glIsVertexArray(n); }},
      {"programs", [](GLuint n) { return glIsProgram(n); }},
      {"shaders", [](GLuint n) { return glIsShader(n); }},
      {"queries", [](GLuint n) { return glIsQuery(n); }},
      {"samplers", [](GLuint n) { return glIsSampler(n); }},
  };
  std::map<std::string, int> counts;
  for (const auto& [kind, is] : kinds) {
    // counts[kind] creates the entry at zero, so a kind with no objects still appears, and maps
    // from two calls have the same keys.
    int& count = counts[kind];
    for (GLuint name = 1; name <= kNamesCounted; ++name) count += is(name) ? 1 : 0;
  }
  return counts;
}

// Unbinding the pack and unpack buffers makes the pointer arguments of later transfers mean client
// memory rather than offsets into a buffer. Lengths and skips return to 0 and alignments to GL's
// default of 4.
void tidy_pixel_store() {
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  for (GLenum name : {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS, GL_UNPACK_ROW_LENGTH,
                      GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS}) {
    glPixelStorei(name, 0);
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Returns the first pending error; the loop then reads and discards up to 16 more.
GLenum take_gl_error() {
  GLenum first = glGetError();
  // Each flag is reported once; a lost context would report forever, so the loop is bounded.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  return first;
}

// Saves the 2D texture on the active unit, the renderbuffer and both framebuffer bindings, builds
// the objects, then rebinds the saved names. Building a Target mid-test therefore leaves those
// bindings as they were. Pixel-store state is reset and not restored.
Target::Target(int w, int h, GLenum format, bool withDepthStencil) : width(w), height(h) {
  GLint texture2d = 0, drawFramebuffer = 0, readFramebuffer = 0, renderbuffer = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture2d);
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
  // With an unpack buffer bound, the null data pointer below would be read as offset 0 into that
  // buffer; unbinding it first makes the call only allocate storage.
  tidy_pixel_store();
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // No data is supplied, so the type only has to pair validly with the internal format: bytes for
  // GL_RGBA8, floats otherwise.
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, GL_RGBA,
               format == GL_RGBA8 ? GL_UNSIGNED_BYTE : GL_FLOAT, nullptr);
  // Nearest filtering without mipmaps keeps the single level complete for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenFramebuffers(1, &framebuffer);
  // GL_FRAMEBUFFER sets both the draw and the read binding; each is restored separately below.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  if (withDepthStencil) {
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    // The renderbuffer binding only changes inside this branch, so it is restored here.
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture2d));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
}

// The renderbuffer is deleted only if one was made; the context that created these names must be
// current.
Target::~Target() {
  glDeleteFramebuffers(1, &framebuffer);
  if (depthStencil != 0) glDeleteRenderbuffers(1, &depthStencil);
  glDeleteTextures(1, &texture);
}

// Binds the target for both drawing and reading, and turns off scissor and colour masking so the
// clear reaches every pixel and channel. These changes are left in place.
void Target::clear(float r, float g, float b, float a) const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
}

// A negative row count means reading up to the top: height 8 with first_row 2 reads 6 rows, which
// is width*6*4 floats. The pixel store is tidied first so the floats land tightly packed in the
// vector and not in a bound pack buffer. The target stays bound for reading afterwards.
std::vector<float> Target::read(int first_row, int rows) const {
  if (rows < 0) rows = height - first_row;
  std::vector<float> pixels(size_t(width) * size_t(rows) * 4);
  tidy_pixel_store();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glReadPixels(0, first_row, width, rows, GL_RGBA, GL_FLOAT, pixels.data());
  return pixels;
}

std::string premultiplied_fault(const std::vector<float>& rgba) {
  constexpr float kSlack = 1.0f / 512;  // 8-bit rounding of the colour and of its alpha
  // Steps one RGBA pixel at a time; trailing values that don't make a whole pixel are not checked.
  // Example: (0.5, 0.501, 0, 0.5) passes because 0.501 <= 0.5 + 1/512 ≈ 0.50195, while (0.5, 0.51,
  // 0, 0.5) is reported as pixel 0.
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const float a = rgba[i + 3];
    for (size_t c = 0; c < 4; ++c) {
      const float v = rgba[i + c];
      // Alpha (c == 3) gets only the finite and 0..1+slack checks; colour channels must also stay
      // within alpha plus slack. There is no slack below zero, and NaN or infinity fails
      // std::isfinite.
      if (!std::isfinite(v) || v < 0 || v > 1 + kSlack || (c < 3 && v > a + kSlack)) {
        std::ostringstream out;
        out << "pixel " << i / 4 << " = (" << rgba[i] << ", " << rgba[i + 1] << ", " << rgba[i + 2] << ", " << a << ")";
        return out.str();
      }
    }
  }
  return {};
}

// The pixel store is tidied first so the 1x1 texel uploads below read from client memory with
// default alignment.
MessyHost::MessyHost() {
  tidy_pixel_store();
  glGenTextures(kUnits, textures_.data());
  for (GLuint texture : textures_) {
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char texel[4] = {9, 9, 9, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // Small buffers: a transfer that wrongly goes through them overruns them and raises an error.
  for (GLuint* buffer : {&pack_, &unpack_, &array_, &elements_}) {
    // Each buffer is given 16 bytes through GL_COPY_WRITE_BUFFER, a binding capture_state doesn't
    // record, and that binding is cleared after the loop.
    glGenBuffers(1, buffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, *buffer);
    glBufferData(GL_COPY_WRITE_BUFFER, 16, nullptr, GL_STATIC_DRAW);
  }
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  // The element array binding is part of vertex array state, so elements_ stays attached to
  // vertexArray_ after it is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements_);
  glBindVertexArray(0);

  const GLuint vertex = compile(GL_VERTEX_SHADER, "#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n");
  const GLuint fragment =
      compile(GL_FRAGMENT_SHADER, "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // Attached shaders are only flagged by this call; GL frees them once the program is deleted.
  glDeleteShader(vertex);
  glDeleteShader(fragment);

  glGenSamplers(1, &sampler_);
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// Unbinds program, vertex array, buffers and samplers before deleting them and ends with unit 0
// active. readTarget_'s own destructor runs after this body.
MessyHost::~MessyHost() {
  glUseProgram(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  for (int unit = 0; unit < kUnits; ++unit) glBindSampler(static_cast<GLuint>(unit), 0);
  glDeleteSamplers(1, &sampler_);
  glDeleteProgram(program_);
  glDeleteVertexArrays(1, &vertexArray_);
  for (GLuint buffer : {pack_, unpack_, array_, elements_}) glDeleteBuffers(1, &buffer);
  glDeleteTextures(kUnits, textures_.data());
  glActiveTexture(GL_TEXTURE0);
}

// Leaves host objects and odd settings wherever a plugin might assume defaults. A plugin drawing
// with the stencil test still on never passes GL_NEVER, one relying on fill mode draws lines, and
// one reading the current read framebuffer reads the host's 4x4 target. Only output is bound for
// drawing, and the viewport and scissor cover it.
void MessyHost::dirty(const Target& output) const {
  for (int unit = 0; unit < kUnits; ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, textures_[static_cast<size_t>(unit)]);
  }
  // Leaves a unit other than 0 active, so texture binds made without choosing a unit land on unit
  // 5.
  glActiveTexture(GL_TEXTURE5);
  glUseProgram(program_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, array_);
  dirty_pixel_store();

  glBindFramebuffer(GL_READ_FRAMEBUFFER, readTarget_.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output.framebuffer);
  glViewport(0, 0, output.width, output.height);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBlendColor(0.25f, 0.5f, 0.75f, 1.0f);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, output.width, output.height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_STENCIL_TEST);
  // GL_NEVER fails every fragment while the stencil test is enabled.
  glStencilFunc(GL_NEVER, 1, 0xFF);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glFrontFace(GL_CW);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glEnable(GL_FRAMEBUFFER_SRGB);
  glDisable(GL_DITHER);
  bind_sampler_everywhere();
  glClearColor(0.3f, 0.2f, 0.1f, 0.9f);
}

void MessyHost::bind_sampler_everywhere() const {
  for (int unit = 0; unit < kUnits; ++unit) glBindSampler(static_cast<GLuint>(unit), sampler_);
}

// Static: it touches only GL state and the given output. Units are cleared from 15 down so the
// loop ends with unit 0 active, which is GL's default.
void MessyHost::tidy(const Target& output) {
  for (int unit = kUnits - 1; unit >= 0; --unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glUseProgram(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  tidy_pixel_store();
  // Binds output for both drawing and reading.
  glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer);
  glViewport(0, 0, output.width, output.height);
  glDisable(GL_BLEND);
  glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
  glBlendEquation(GL_FUNC_ADD);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_FRAMEBUFFER_SRGB);
  glEnable(GL_DITHER);
  // Switches off capabilities that dirty() leaves alone but capture_state records, in case a
  // plugin enabled them.
  for (GLenum name :
       {GL_RASTERIZER_DISCARD, GL_COLOR_LOGIC_OP, GL_POLYGON_SMOOTH, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_CLIP_DISTANCE0}) {
    glDisable(name);
  }
  for (int unit = 0; unit < kUnits; ++unit) glBindSampler(static_cast<GLuint>(unit), 0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 0);
}

// Row lengths of 1000 with these skips push transfer addresses far past the start of any buffer or
// array. Alignments 8 and 2 both differ from the default of 4, so a plugin transfer that keeps
// these settings lays out rows differently.
void MessyHost::dirty_pixel_store() const {
  glBindBuffer(GL_PIXEL_PACK_BUFFER, pack_);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpack_);
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  glPixelStorei(GL_PACK_ROW_LENGTH, 1000);
  glPixelStorei(GL_PACK_SKIP_ROWS, 3);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 5);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 1000);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 7);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 11);
}

}  // namespace hostile
