/*
 * Draws the host's input into a render target of the detection size and reads it back through a
 * pixel-pack buffer guarded by a fence, so outside sync mode the render thread never blocks on the
 * GPU. Each frame, step either polls a pending fence through collect or, when the worker is idle
 * and spacing allows, begins a new read through start. collect copies the mapped bytes and submits
 * them with the size and frame time that start recorded. release frees what compile and start
 * created.
 */
#include "face/readback.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "face/detection/detection_input.h"
#include "ffgl/program_cache.h"
#include "ffgl/scoped_bindings.h"
#include "framework/shaders/passes/passes.h"
#include "platform/platform.h"

// Fragment shader source for the copy pass, drawn after the shared pass vertex shader.
extern const unsigned char tv_face_readback_glsl[];

namespace face {

namespace {

// A frame analysed at most 25 times a second leaves the worker and the bus room outside sync mode.
constexpr int64_t kReadbackSpacingNs = 40000000;
// Sync mode bounds both its waits at 5 s, so a stalled GPU or worker delays a frame rather than
// hanging the host.
constexpr uint64_t kSyncFenceTimeoutNs = 5000000000ull;
constexpr int64_t kSyncPublishTimeoutNs = 5000000000ll;

}  // namespace

bool Readback::compile() {
  // Acquiring only when no program is held makes repeated calls cheap and idempotent.
  if (program_ == 0) {
    program_ =
        ffgl::acquire_program(framework::pass_vertex_text(), reinterpret_cast<const char*>(tv_face_readback_glsl));
  }
  return program_ != 0;
}

void Readback::release() {
  if (program_ != 0) ffgl::release_program(program_);
  program_ = 0;
  framework::pipeline::free_target(target_);
  if (fence_) glDeleteSync(fence_);
  fence_ = nullptr;
  if (packBuffer_ != 0) glDeleteBuffers(1, &packBuffer_);
  packBuffer_ = 0;
  packSize_ = 0;
  inFlightWidth_ = inFlightHeight_ = 0;
  // Assigning an empty vector drops the old capacity, which clear() would keep.
  pixels_ = std::vector<uint8_t>();
}

void Readback::step(DetectionWorker& worker, const ReadbackInput& input, const ReadbackSettings& settings,
                    const ffgl::FFGLScreenQuad& quad, double frameTime) {
  const bool busy = worker.busy();
  const int64_t now = platform::steady_clock_ns();
  if (fence_) {
    // A read is in flight: its bytes are taken only once the GPU is done, never waited for.
    if (!busy) collect(worker, 0);
    // Even after a successful collect, no new read starts in the same frame.
    return;
  }
  if (busy || program_ == 0) return;
  // With 40 ms spacing, a start at 0 ms blocks every frame until 40 ms, capping reads at 25 a
  // second.
  if (!settings.sync && now - lastStartNs_ < kReadbackSpacingNs) return;
  if (!start(input, settings, quad)) return;
  lastStartNs_ = now;
  inFlightTime_ = frameTime;
  // Waiting for publication only after a successful hand-over keeps a failed read from costing
  // another 5 s.
  if (settings.sync && collect(worker, kSyncFenceTimeoutNs)) worker.wait_published(kSyncPublishTimeoutNs);
}

bool Readback::start(const ReadbackInput& input, const ReadbackSettings& settings, const ffgl::FFGLScreenQuad& quad) {
  // Without a hardware or a visible size there is nothing to sample.
  if (input.texture == 0 || input.hardwareWidth <= 0 || input.hardwareHeight <= 0 || input.width <= 0 ||
      input.height <= 0) {
    return false;
  }
  const detector::DetectionSize size =
      detection_size(settings.viewportWidth, settings.viewportHeight, settings.detection);
  // The target is rebuilt only when the detection size changes, not every frame.
  if (!target_.made() || target_.width != size.width || target_.height != size.height) {
    if (!framework::pipeline::create_target(target_, size.width, size.height, framework::pipeline::kPicture))
      return false;
  }

  if (packBuffer_ == 0) glGenBuffers(1, &packBuffer_);
  ffgl::ScopedBufferBinding pack(GL_PIXEL_PACK_BUFFER, packBuffer_);
  // For example, a 320 by 180 detection size needs 320 * 180 * 4 = 230400 RGBA bytes.
  const int64_t bytes = int64_t(size.width) * size.height * 4;
  if (packSize_ != bytes) {
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
    packSize_ = bytes;
  }

  {
    ffgl::ScopedFBOBinding framebuffer(target_.framebuffer);
    ffgl::ScopedViewport view(0, 0, size.width, size.height);
    ffgl::ScopedShaderProgramActivation program(program_);
    ffgl::ScopedTextureBinding texture(0, input.texture);
    glUniform1i(glGetUniformLocation(program_, "inputTexture"), 0);
    // Clamping to the hardware size keeps the shader from sampling beyond the texture's
    // allocation.
    glUniform2i(glGetUniformLocation(program_, "visibleSize"), std::min(input.width, input.hardwareWidth),
                std::min(input.height, input.hardwareHeight));
    glUniform2i(glGetUniformLocation(program_, "targetSize"), size.width, size.height);
    quad.draw();
    ffgl::ScopedPixelStore packed(ffgl::ScopedPixelStore::kPack);
    // With a pack buffer bound, the null pointer is offset 0 into that buffer, so the copy is
    // queued on the GPU instead of waited for.
    glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  // The fence follows the read, so it signals only once the buffer holds the bytes.
  fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  inFlightWidth_ = size.width;
  inFlightHeight_ = size.height;
  return true;
}

bool Readback::collect(DetectionWorker& worker, uint64_t timeout_ns) {
  const GLenum waited = glClientWaitSync(fence_, GL_SYNC_FLUSH_COMMANDS_BIT, timeout_ns);
  // On timeout the fence is kept, and a later frame polls the same read again.
  if (waited == GL_TIMEOUT_EXPIRED) return false;
  glDeleteSync(fence_);
  fence_ = nullptr;
  // A failed wait, like a failed map below, drops this read; with the fence gone, the next step
  // starts a new one.
  if (waited == GL_WAIT_FAILED) return false;

  ffgl::ScopedBufferBinding pack(GL_PIXEL_PACK_BUFFER, packBuffer_);
  // Sized from the dimensions recorded at start, matching the buffer allocated then.
  const size_t bytes = size_t(inFlightWidth_) * size_t(inFlightHeight_) * 4;
  const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
  if (!mapped) return false;
  pixels_.resize(bytes);
  std::memcpy(pixels_.data(), mapped, bytes);
  glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
  return worker.submit(std::move(pixels_), inFlightWidth_, inFlightHeight_, inFlightTime_);
}

}  // namespace face
