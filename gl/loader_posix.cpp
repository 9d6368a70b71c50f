// Linux: hosts run GL through EGL or GLX; ask whichever has a context current on this thread.
#include <dlfcn.h>

#include "gl/gl.h"
#include "gl/loader.h"

namespace gl {
namespace {

using GetProc = GLADapiproc (*)(const char*);
using GetContext = void* (*)();

struct SystemGL {
  GetProc eglGetProc = nullptr;
  GetContext eglCurrentContext = nullptr;
  GetProc glxGetProc = nullptr;
  GetContext glxCurrentContext = nullptr;
};

const SystemGL& system_gl() {
  static const SystemGL gl = [] {
    SystemGL out;
    // The libraries stay loaded for the life of the process: the entry points point into them.
    if (void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL)) {
      out.eglGetProc = reinterpret_cast<GetProc>(dlsym(egl, "eglGetProcAddress"));
      out.eglCurrentContext = reinterpret_cast<GetContext>(dlsym(egl, "eglGetCurrentContext"));
    }
    if (void* glx = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL)) {
      out.glxGetProc = reinterpret_cast<GetProc>(dlsym(glx, "glXGetProcAddressARB"));
      out.glxCurrentContext = reinterpret_cast<GetContext>(dlsym(glx, "glXGetCurrentContext"));
    }
    return out;
  }();
  return gl;
}

bool egl_is_current() {
  const SystemGL& sys = system_gl();
  return sys.eglCurrentContext && sys.eglCurrentContext() != nullptr;
}

}  // namespace

GLADapiproc lookup_entry_point(const char* name) {
  const SystemGL& sys = system_gl();
  if (egl_is_current() && sys.eglGetProc) return sys.eglGetProc(name);
  if (sys.glxGetProc) return sys.glxGetProc(name);
  return nullptr;
}

const void* current_context_key() {
  const SystemGL& sys = system_gl();
  if (sys.eglCurrentContext) {
    if (void* context = sys.eglCurrentContext()) return context;
  }
  if (sys.glxCurrentContext) return sys.glxCurrentContext();
  return nullptr;
}

}  // namespace gl
