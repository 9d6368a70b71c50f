// Linux: hosts run GL through EGL or GLX; ask whichever has a context current on this thread.
#include <dlfcn.h>

#include "gl/gl.h"
#include "gl/loader.h"

namespace gl {
namespace {

using GetProc = GLADapiproc (*)(const char*);
using GetContext = void* (*)();

struct SystemGL {
  GetProc egl_get_proc = nullptr;
  GetContext egl_current_context = nullptr;
  GetProc glx_get_proc = nullptr;
  GetContext glx_current_context = nullptr;
};

const SystemGL& system_gl() {
  static const SystemGL gl = [] {
    SystemGL out;
    // The libraries stay loaded for the life of the process: the entry points point into them.
    if (void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL)) {
      out.egl_get_proc = reinterpret_cast<GetProc>(dlsym(egl, "eglGetProcAddress"));
      out.egl_current_context = reinterpret_cast<GetContext>(dlsym(egl, "eglGetCurrentContext"));
    }
    if (void* glx = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL)) {
      out.glx_get_proc = reinterpret_cast<GetProc>(dlsym(glx, "glXGetProcAddressARB"));
      out.glx_current_context = reinterpret_cast<GetContext>(dlsym(glx, "glXGetCurrentContext"));
    }
    return out;
  }();
  return gl;
}

bool egl_is_current() {
  const SystemGL& sys = system_gl();
  return sys.egl_current_context && sys.egl_current_context() != nullptr;
}

}  // namespace

GLADapiproc lookup_entry_point(const char* name) {
  const SystemGL& sys = system_gl();
  if (egl_is_current() && sys.egl_get_proc) return sys.egl_get_proc(name);
  if (sys.glx_get_proc) return sys.glx_get_proc(name);
  return nullptr;
}

const void* current_context_key() {
  const SystemGL& sys = system_gl();
  if (sys.egl_current_context) {
    if (void* context = sys.egl_current_context()) return context;
  }
  if (sys.glx_current_context) return sys.glx_current_context();
  return nullptr;
}

}  // namespace gl
