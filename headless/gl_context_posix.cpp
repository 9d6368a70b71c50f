/*
 * Makes windowless EGL desktop-GL contexts at 4.1 core and counts the live ones, so the
 * process-wide display is terminated only when the last one is gone. create opens the display,
 * binds desktop GL, creates the context and makes it current, counts it, then loads the entry
 * points. The destructor undoes these steps in reverse.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <mutex>

#include "headless/gl_context.h"

namespace headless {

struct GLContext::Impl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
};

namespace {

// The display is one per process and terminating it would end every context on it: only the last
// context to go terminates it.
std::mutex g_live_mutex;
// Guarded by g_live_mutex; counts the contexts that reached the current state in create.
int g_live_contexts = 0;

void terminate_unless_used(EGLDisplay display) {
  std::lock_guard<std::mutex> lock(g_live_mutex);
  if (g_live_contexts == 0) eglTerminate(display);
}

EGLDisplay surfaceless_display() {
  auto get_platform_display =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (get_platform_display) {
    // Mesa's surfaceless platform needs no window system; otherwise the default display is used.
    EGLDisplay display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY) return display;
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

std::unique_ptr<GLContext> GLContext::create(std::string* error, const GLContext* share) {
  auto impl = std::make_unique<Impl>();
  impl->display = surfaceless_display();
  EGLint major = 0, minor = 0;
  if (impl->display == EGL_NO_DISPLAY || !eglInitialize(impl->display, &major, &minor)) {
    *error = "cannot open an EGL display";
    return nullptr;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    *error = "EGL has no desktop OpenGL";
    return nullptr;
  }
  const EGLint config_attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Surfaceless contexts need no config; take one when the display offers it.
  if (!eglChooseConfig(impl->display, config_attribs, &config, 1, &count) || count == 0) config = nullptr;
  const EGLint context_attribs[] = {
      EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 1, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // With share, the other context's objects become visible to this one.
  impl->context =
      eglCreateContext(impl->display, config, share ? share->impl_->context : EGL_NO_CONTEXT, context_attribs);
  if (impl->context == EGL_NO_CONTEXT) {
    *error = "cannot create an OpenGL 4.1 core context";
    // Leaves the display up while other contexts still live on it.
    terminate_unless_used(impl->display);
    return nullptr;
  }
  if (!eglMakeCurrent(impl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl->context)) {
    *error = "cannot make the OpenGL context current";
    eglDestroyContext(impl->display, impl->context);
    terminate_unless_used(impl->display);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(g_live_mutex);
    // Counted only once the context is current, so the destructor's decrement always matches; from
    // here on, a failed entry-point load tears down through ~GLContext.
    ++g_live_contexts;
  }
  return with_entry_points(std::unique_ptr<GLContext>(new GLContext(std::move(impl))), error);
}

GLContext::GLContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GLContext::~GLContext() {
  // The context is released from this thread before it is destroyed.
  eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(impl_->display, impl_->context);
  {
    std::lock_guard<std::mutex> lock(g_live_mutex);
    --g_live_contexts;
  }
  // With this context uncounted, the last one to go terminates the display.
  terminate_unless_used(impl_->display);
}

// Binds no surface, as create does; the result is not checked.
void GLContext::make_current() { eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context); }

}  // namespace headless
