// Windows: a hidden window gives the device context WGL needs; a first legacy context is only there
// to reach wglCreateContextAttribsARB, which makes the 4.1 core context.
#include <windows.h>

#include "headless/gl_context.h"

namespace headless {

// Handles owned by one context; each stays null until its creation step succeeds, which lets
// destroy tear down an Impl that was only partly built.
struct GLContext::Impl {
  HWND window = nullptr;
  HDC device = nullptr;
  HGLRC context = nullptr;
};

namespace {

constexpr int kContextMajorVersion = 0x2091;  // WGL_CONTEXT_MAJOR_VERSION_ARB
constexpr int kContextMinorVersion = 0x2092;  // WGL_CONTEXT_MINOR_VERSION_ARB
constexpr int kContextProfileMask = 0x9126;   // WGL_CONTEXT_PROFILE_MASK_ARB
constexpr int kContextCoreProfile = 0x0001;   // WGL_CONTEXT_CORE_PROFILE_BIT_ARB
using CreateContextAttribs = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

const wchar_t kWindowClass[] = L"TarnHeadlessGL";

// Releases in reverse order of creation: the context is made non-current before deletion, the
// device context goes back to its window, then the window is destroyed. Resetting to a default
// Impl makes a second call do nothing.
void destroy(GLContext::Impl& impl) {
  if (impl.context) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(impl.context);
  }
  if (impl.device) ReleaseDC(impl.window, impl.device);
  if (impl.window) DestroyWindow(impl.window);
  impl = GLContext::Impl{};
}

// Registers the window class, creates a small window and gives its device context a
// double-buffered RGBA pixel format with 32 colour, 8 alpha and 24 depth bits. Returns false at
// the first step that fails and leaves whatever was made in impl for destroy.
bool open_window(GLContext::Impl& impl) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSW window_class{};
  // CS_OWNDC gives the window a private device context, so the pixel format set here stays with it
  // for later wglMakeCurrent calls.
  window_class.style = CS_OWNDC;
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = module;
  window_class.lpszClassName = kWindowClass;
  // A second context in the same process finds the class already registered.
  if (!RegisterClassW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  // The window is created without WS_VISIBLE and only supplies a device context.
  impl.window =
      CreateWindowExW(0, kWindowClass, L"", WS_OVERLAPPEDWINDOW, 0, 0, 16, 16, nullptr, nullptr, module, nullptr);
  if (!impl.window) return false;
  impl.device = GetDC(impl.window);
  if (!impl.device) return false;
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.cAlphaBits = 8;
  format.cDepthBits = 24;
  format.iLayerType = PFD_MAIN_PLANE;
  const int chosen = ChoosePixelFormat(impl.device, &format);
  // ChoosePixelFormat returns 0 when nothing matches, and that counts as failure.
  return chosen != 0 && SetPixelFormat(impl.device, chosen, &format);
}

}  // namespace

std::unique_ptr<GLContext> GLContext::create(std::string* error, const GLContext* share) {
  auto impl = std::make_unique<Impl>();
  if (!open_window(*impl)) {
    *error = "cannot open a window with an OpenGL pixel format";
    destroy(*impl);
    return nullptr;
  }
  // wglGetProcAddress needs a current context, so a temporary context with the window's pixel
  // format is made current first.
  HGLRC legacy = wglCreateContext(impl->device);
  if (!legacy || !wglMakeCurrent(impl->device, legacy)) {
    *error = "cannot create an OpenGL context";
    if (legacy) wglDeleteContext(legacy);
    destroy(*impl);
    return nullptr;
  }
  auto create_attribs =
      reinterpret_cast<CreateContextAttribs>(reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
  // A zero ends the attribute list; the pairs ask for version 4.1 with the core profile.
  const int attribs[] = {kContextMajorVersion, 4, kContextMinorVersion, 1, kContextProfileMask, kContextCoreProfile, 0};
  // When share is given, the new context shares objects with that one. If the extension function
  // is not found, context stays null and the check below reports the failure.
  impl->context =
      create_attribs ? create_attribs(impl->device, share ? share->impl_->context : nullptr, attribs) : nullptr;
  // The temporary context is released and deleted whether or not the core context was made, since
  // it was needed only for the lookup.
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(legacy);
  if (!impl->context || !wglMakeCurrent(impl->device, impl->context)) {
    *error = "cannot create an OpenGL 4.1 core context";
    destroy(*impl);
    return nullptr;
  }
  // with_entry_points runs while the new core context is current.
  return with_entry_points(std::unique_ptr<GLContext>(new GLContext(std::move(impl))), error);
}

GLContext::GLContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GLContext::~GLContext() { destroy(*impl_); }

// Each context has its own window and device context, so switching back means pairing them again
// here.
void GLContext::make_current() { wglMakeCurrent(impl_->device, impl_->context); }

}  // namespace headless
