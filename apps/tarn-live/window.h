// The desktop window: GLFW with an OpenGL 4.1 core context current on the calling thread, and Dear
// ImGui drawing into it. One per process.
#pragma once

#include <string>
#include <vector>

struct GLFWwindow;

namespace tarn_live {

// The part of the primary monitor that windows may cover (without task bars and docks).
struct WorkArea {
  int width = 0, height = 0;
};

// Throws with a one-line reason when there is no display.
WorkArea primary_work_area();

class Window {
 public:
  // Throws with a one-line reason when there is no display or no GL 4.1 core context.
  Window(int width, int height, const std::string& title);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The close button was pressed, or request_close was called.
  bool should_close() const;
  void request_close();
  // Handles pending events and starts an ImGui frame.
  void begin_frame();
  // Draws the ImGui frame into the window's back buffer.
  void draw_ui();
  void swap();
  // Takes the window off the screen while the program finishes its outputs.
  void hide();
  // The back buffer's size in pixels.
  void framebuffer_size(int* width, int* height) const;
  // Keys pressed since the last call (GLFW key codes), in order. Taken from GLFW's key events, so a
  // tap shorter than a frame is never lost, however slowly frames come.
  std::vector<int> take_key_presses();

 private:
  static void on_key(GLFWwindow* window, int key, int scancode, int action, int mods);

  GLFWwindow* window_ = nullptr;
  std::vector<int> presses_;
};

}  // namespace tarn_live
