// Feeds the detection worker from the render thread without waiting on the GPU: the input is drawn
// into a small target of the detection size and read into a pixel-pack buffer behind a fence; a
// later frame maps the bytes once the fence has signalled and hands them to the worker.
#pragma once

#include <cstdint>
#include <vector>

#include "face/detection/detection_worker.h"
#include "ffgl/quad.h"
#include "framework/pipeline/render_target.h"
#include "gl/gl.h"

namespace face {

// The host's first input texture as the readback samples it.
struct ReadbackInput {
  GLuint texture = 0;
  int32_t width = 0, height = 0;
  int32_t hardwareWidth = 0, hardwareHeight = 0;
};

struct ReadbackSettings {
  int32_t viewportWidth = 0, viewportHeight = 0;
  float detection = 1;  // the `Detection` value
  // Each frame waits for its own detection (bounded), and the 40 ms spacing is off.
  bool sync = false;
};

class Readback {
 public:
  // Builds the copy program; false when it does not compile.
  bool compile();
  // One frame: collects a read that has completed, or starts a new one when the worker is idle
  // and 40 ms have passed since the last start. Render thread, GL context current.
  // `frameTime` is the tracker time of this frame, handed on with its bytes.
  void step(DetectionWorker& worker, const ReadbackInput& input, const ReadbackSettings& settings,
            const ffgl::FFGLScreenQuad& quad, double frameTime);
  // Frees the program, target, fence and buffer; a later compile and frame rebuild them.
  void release();

  bool in_flight() const { return fence_ != nullptr; }
  const framework::pipeline::RenderTarget& target() const { return target_; }

 private:
  // Maps the finished read and hands it to the worker; true when a frame was handed over.
  bool collect(DetectionWorker& worker, uint64_t timeout_ns);
  bool start(const ReadbackInput& input, const ReadbackSettings& settings, const ffgl::FFGLScreenQuad& quad);

  GLuint program_ = 0;
  framework::pipeline::RenderTarget target_;
  GLuint packBuffer_ = 0;
  int64_t packSize_ = 0;
  GLsync fence_ = nullptr;
  int32_t inFlightWidth_ = 0, inFlightHeight_ = 0;
  double inFlightTime_ = 0;
  // The bytes handed to the worker; swapped with the worker's previous buffer so each read reuses one.
  std::vector<uint8_t> pixels_;
  int64_t lastStartNs_ = 0;
};

}  // namespace face
