// The sizes and clocks of the frame pipeline: pure arithmetic, so the rules can be checked
// without a GL context.
#pragma once

#include "platform/size.h"

namespace framework::pipeline {

using platform::Size;

// Every analysis field is 480 wide whatever the output; the height follows the viewport's aspect,
// 16 to 1920 rows, so a frame many times taller than wide still gets fields the GL can hold.
constexpr int kFieldWidth = 480;
constexpr int kFieldMaxHeight = 4 * kFieldWidth;
Size field_size(int viewportWidth, int viewportHeight);

// Render scale for the Render_Scale option index (0 Auto, 1 Full, 2 75%, 3 50%) and the GL
// viewport size. Auto draws outputs above 3840 x 2160 at about that pixel count.
float render_scale(int option, int width, int height);
Size scaled_size(int width, int height, float scale);
// Above this many scaled pixels the inertia sway is pre-filtered in a pass of its own.
bool big_output(int scaledWidth, int scaledHeight);

// Pre-pass target: at least 720 rows unless the output is smaller, at most `budget` pixels;
// a fixed size (width > 0) wins.
Size prepass_size(int viewportHeight, float scale, Size scaled, float preScale, double budget, Size fixed);
// History slots and state memory: the viewport times a factor, at most 1920 x 1080 pixels.
Size memory_size(int viewportWidth, int viewportHeight, float factor);

// The history slot bound as echoTex<i>: newest first, the oldest repeating when fewer than four
// frames are kept.
int history_slot(int i, int writeIndex, int historyFrames);

// Seconds between the field passes of two frames, from the host time.
struct FieldClock {
  double lastHostTime = -1;
  float fieldDt = 1.0f / 60.0f;
};
// A missing or non-advancing host time counts as one 60 Hz frame; other steps are held to
// 1/240..1/15 s so a stall or a burst does not kick the physics.
void advance_field_clock(FieldClock& clock, double now);

// Host bars elapsed: whole bars counted at every wrap of the bar phase, plus the phase.
struct BarCount {
  float wholeBars = 0;
  float lastPhase = 0;
};
float count_beat_clock(BarCount& bars, float phase);
// The value without counting a wrap (for passes before the main pass).
float beat_clock(const BarCount& bars, float phase);

}  // namespace framework::pipeline
