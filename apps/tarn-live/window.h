// The desktop window: GLFW with an OpenGL 4.1 core context current on the calling thread, and Dear
// ImGui drawing into it. One per process.
#pragma once

#include <string>

struct GLFWwindow;

namespace tarn_live {

class Window {
 public:
  // Throws with a one-line reason when there is no display or no GL 4.1 core context.
  Window(int width, int height, const std::string& title);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool should_close() const;
  // Handles pending events and starts an ImGui frame.
  void begin_frame();
  // Draws the ImGui frame into the window's back buffer.
  void draw_ui();
  void swap();
  // The back buffer's size in pixels.
  void framebuffer_size(int* width, int* height) const;
  // True once per press of the key (a GLFW key code) while ImGui is not typing into a field.
  bool pressed(int key);

 private:
  GLFWwindow* window_ = nullptr;
  bool keyDown_[512] = {};
};

}  // namespace tarn_live
