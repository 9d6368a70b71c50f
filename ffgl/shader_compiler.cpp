/*
 * Compiles a vertex and a fragment stage, links them with attribute locations fixed to the quad's
 * layout, and turns any failure into a message that starts with the stage's prefix. build_program
 * hands that message back through its out-parameter. compile_program passes it to report, which
 * writes each distinct failure to the log only once.
 */
#include "ffgl/shader_compiler.h"

#include <cstdio>
#include <vector>

#include "platform/log.h"

namespace ffgl {
namespace {

// Link logs are cut at this many characters.
constexpr GLsizei kLinkLogCapacity = 1024;

// Through the host's log when it set one, else to the debugger output and standard output; a
// failure that repeats (every instance compiles the same text) is reported once.
void report(const std::string& message) { platform::log_once(message, stdout); }

std::string shader_log(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  if (length <= 0) return {};
  // The buffer is one char longer than the reported length and zero-filled, so the returned string
  // ends there even if the driver writes no terminator.
  std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log.data();
}

// On any failure error gets the prefix (plus the compile log when a shader existed), the shader is
// deleted, and 0 is returned.
GLuint compile_stage(GLenum stage, const std::string& text, const char* errorPrefix, std::string* error) {
  GLuint shader = glCreateShader(stage);
  if (shader == 0) {
    *error = errorPrefix;
    return 0;
  }
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    *error = errorPrefix + shader_log(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint build_program(const std::string& vertexText, const std::string& fragmentText, std::string* error) {
  // A vertex failure stops here, so the fragment stage is never compiled and the message names
  // only the vertex stage.
  const GLuint vertex = compile_stage(GL_VERTEX_SHADER, vertexText, "Vertex Shader error: ", error);
  if (vertex == 0) return 0;
  const GLuint fragment = compile_stage(GL_FRAGMENT_SHADER, fragmentText, "Fragment Shader error: ", error);
  if (fragment == 0) {
    // The compiled vertex shader is deleted here so a fragment failure leaks nothing.
    glDeleteShader(vertex);
    return 0;
  }
  GLuint program = glCreateProgram();
  if (program != 0) {
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute bindings only take effect at link, so they must precede glLinkProgram; 0 and 1
    // match the quad's position and uv attributes.
    glBindAttribLocation(program, 0, "vPosition");
    glBindAttribLocation(program, 1, "vUV");
    glLinkProgram(program);
    // After the link the program no longer needs its shaders, so they are detached and deleted
    // whether or not it linked.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
  }
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  // A failed glCreateProgram gets the fragment prefix with no log text.
  if (program == 0) {
    *error = "Fragment Shader error: ";
    return 0;
  }
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The zero-filled buffer keeps the link log terminated; longer logs are cut to fit it.
    char log[kLinkLogCapacity] = {};
    glGetProgramInfoLog(program, kLinkLogCapacity, nullptr, log);
    *error = std::string("Fragment Shader error: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

GLuint compile_program(const std::string& vertexText, const std::string& fragmentText) {
  std::string error;
  const GLuint program = build_program(vertexText, fragmentText, &error);
  if (program == 0) report(error);
  return program;
}

}  // namespace ffgl
