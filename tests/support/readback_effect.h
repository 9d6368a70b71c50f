// Effect text that writes the standard and parameter uniforms into the first pixels of its output.
#pragma once

namespace tv_test {

constexpr const char* kReadbackText = R"(
void main() {
  int px = int(gl_FragCoord.x);
  if (px == 0) fragColor = vec4(time, deltaTime, float(frame), bpm);
  else if (px == 1) fragColor = vec4(resolution, phase, Card_Spacing);
  else if (px == 2) fragColor = vec4(Style, Show_Labels ? 1.0 : 0.0, Flash ? 1.0 : 0.0, Kick ? 1.0 : 0.0);
  else if (px == 3) fragColor = vec4(Tint, 0.0);
  else if (px == 4) fragColor = Glow;
  else fragColor = texture(inputTexture, i_uv);
}
)";

}  // namespace tv_test
