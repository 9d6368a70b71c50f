/*
 * Caches linked programs in one process-wide map, guarded by a mutex, keyed by context and source
 * texts, and counting uses. acquire_program adds a use or compiles. release_program and
 * program_use_count scan by context and program name, since the map is keyed by text. The last
 * release deletes the program.
 */
#include "ffgl/program_cache.h"

#include <map>
#include <mutex>
#include <utility>

#include "ffgl/shader_compiler.h"

namespace ffgl {
namespace {

struct Entry {
  GLuint program = 0;
  int uses = 0;
};

// Keyed by the context and the exact texts; the NUL cannot occur inside GLSL source.
using Key = std::pair<const void*, std::string>;

struct Cache {
  std::mutex mutex;
  std::map<Key, Entry> entries;
};

Cache& cache() {
  static Cache instance;
  return instance;
}

std::map<Key, Entry>::iterator find_program(std::map<Key, Entry>& entries, const void* context, GLuint program) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->first.first == context && it->second.program == program) return it;
  }
  return entries.end();
}

}  // namespace

GLuint acquire_program(const std::string& vertexText, const std::string& fragmentText) {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  Key key{gl::current_context_key(), vertexText + '\0' + fragmentText};
  auto it = c.entries.find(key);
  if (it == c.entries.end()) {
    // Compiled while the lock is held, so another thread asking for the same texts waits and then
    // finds the entry rather than building it twice.
    const GLuint program = compile_program(vertexText, fragmentText);
    if (program == 0) return 0;
    it = c.entries.emplace(std::move(key), Entry{program, 0}).first;
  }
  ++it->second.uses;
  return it->second.program;
}

void release_program(GLuint program) {
  if (program == 0) return;
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = find_program(c.entries, gl::current_context_key(), program);
  if (it == c.entries.end()) return;
  if (--it->second.uses > 0) return;
  // Deleted on the current context, which find_program matched against the entry's context.
  glDeleteProgram(it->second.program);
  c.entries.erase(it);
}

int program_use_count(GLuint program) {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = find_program(c.entries, gl::current_context_key(), program);
  return it == c.entries.end() ? 0 : it->second.uses;
}

}  // namespace ffgl
