// Windows: extension and post-1.1 entry points come from wglGetProcAddress, which answers null (or
// one of the small sentinel values some drivers return) for the GL 1.1 functions that opengl32.dll
// exports itself.
#include <windows.h>

#include <cstdint>

#include "gl/gl.h"
#include "gl/loader.h"

namespace gl {

GLADapiproc lookup_entry_point(const char* name) {
  PROC proc = wglGetProcAddress(name);
  const auto value = reinterpret_cast<intptr_t>(proc);
  if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) {
    static const HMODULE opengl = GetModuleHandleW(L"opengl32.dll");
    proc = opengl ? GetProcAddress(opengl, name) : nullptr;
  }
  return reinterpret_cast<GLADapiproc>(reinterpret_cast<void*>(proc));
}

const void* current_context_key() { return wglGetCurrentContext(); }

}  // namespace gl
