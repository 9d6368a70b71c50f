/*
 * Wraps one GLFW window with a current OpenGL 4.1 core context and a Dear ImGui context drawing
 * into it. The constructor starts GLFW, creates the window, loads the GL entry points and then
 * sets up ImGui's GLFW and OpenGL3 backends. Each failure tears down what was already made and
 * throws. A frame runs begin_frame, the ImGui calls, draw_ui and swap. A static GLFW callback
 * finds the Window through the user pointer and collects key presses until take_key_presses hands
 * them out.
 */
#include "apps/tarn-live/window.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <stdexcept>

#include "gl/gl.h"

namespace tarn_live {

namespace {

std::string glfw_error() {
  const char* description = nullptr;
  // glfwGetError gives the last error's description, or null when there was none.
  glfwGetError(&description);
  return description ? description : "unknown GLFW error";
}

void init_glfw() {
  if (!glfwInit()) throw std::runtime_error("cannot open a window: " + glfw_error());
}

}  // namespace

WorkArea primary_work_area() {
  // Calling glfwInit again from the Window constructor is harmless, because GLFW returns at once
  // when it is already initialized.
  init_glfw();
  WorkArea area;
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    // Without a primary monitor, both sizes stay 0.
    glfwGetMonitorWorkarea(monitor, nullptr, nullptr, &area.width, &area.height);
  }
  return area;
}

Window::Window(int width, int height, const std::string& title) {
  init_glfw();
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  window_ = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
  if (!window_) {
    const std::string reason = glfw_error();
    // GLFW is terminated on failure because the destructor never runs when the constructor throws.
    glfwTerminate();
    throw std::runtime_error("cannot open a window with OpenGL 4.1 core: " + reason);
  }
  glfwMakeContextCurrent(window_);
  // Draw at the display's rate.
  glfwSwapInterval(1);
  if (!gl::load_entry_points()) {
    glfwDestroyWindow(window_);
    glfwTerminate();
    throw std::runtime_error("cannot load the OpenGL entry points");
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // No imgui.ini in whatever folder tarn-live runs from.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  // The user pointer must be set before events are polled, so that on_key can find this Window.
  glfwSetWindowUserPointer(window_, this);
  // Set before ImGui's backend installs its own callbacks, which then pass every key on to ours.
  glfwSetKeyCallback(window_, &Window::on_key);
  ImGui_ImplGlfw_InitForOpenGL(window_, true);
  ImGui_ImplOpenGL3_Init("#version 410 core");
}

Window::~Window() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(window_);
  // Terminating GLFW here also ends what primary_work_area started.
  glfwTerminate();
}

bool Window::should_close() const { return glfwWindowShouldClose(window_); }

void Window::request_close() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }

void Window::begin_frame() {
  glfwPollEvents();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
}

void Window::draw_ui() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Window::swap() { glfwSwapBuffers(window_); }

void Window::hide() {
  glfwHideWindow(window_);
  // Hidden now, not at the next event poll.
  glfwPollEvents();
}

void Window::framebuffer_size(int* width, int* height) const { glfwGetFramebufferSize(window_, width, height); }

std::vector<int> Window::take_key_presses() {
  std::vector<int> presses;
  // Swapping leaves presses_ empty for the next frame and hands over the collected keys without
  // copying them.
  presses.swap(presses_);
  return presses;
}

void Window::on_key(GLFWwindow* window, int key, int, int action, int) {
  // Repeats, releases and keys GLFW cannot identify are ignored, so each physical press counts
  // once.
  if (action != GLFW_PRESS || key == GLFW_KEY_UNKNOWN) return;
  static_cast<Window*>(glfwGetWindowUserPointer(window))->presses_.push_back(key);
}

}  // namespace tarn_live
