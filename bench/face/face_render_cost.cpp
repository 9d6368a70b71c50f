// What face detection costs the host's render thread at 1920 x 1080. Three Face instances render in
// turns, one frame each per round:
//   running  - the face picture at the default detection size, detecting in the background as a host
//              would run it;
//   smallest - detection at its smallest size on a plain picture: no faces to track or label;
//   skipped  - the face picture with the readback and tracker skipped altogether.
// Reports, from this one run, the median and 99th percentile of the render thread's CPU time and of
// the wall time of each frame call (a wait on the detector would show in the wall time), and the
// ratios of `running` to the other two.
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/frame_target.h"
#include "bench/support/gl_session.h"
#include "bench/support/plugin_calls.h"
#include "bench/support/timing.h"
#include "face/face.h"
#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"
#include "platform/env_switches.h"

namespace {

using namespace ffgl;
using bench::percentile;

constexpr int kWidth = 1920, kHeight = 1080, kWarmup = 5;
const char* const kPicture = TV_FACES_TRAIN_DIR "/images/wider/7--Cheering/7_Cheering_Cheering_7_118.jpg";

// Face with its detection switched off: straight to the framework's frame.
class FaceWithoutDetection : public Face {
 public:
  FFUInt32 renderFrame(const ProcessOpenGLStruct& frame) override { return Branded<FXBase>::renderFrame(frame); }
};

// The face-set picture stretched to the frame (nearest texel), bottom row first; a plain grey
// frame when the face set is absent.
std::vector<unsigned char> frame_picture(bool* faces) {
  std::vector<unsigned char> out(static_cast<size_t>(kWidth) * kHeight * 4, 128);
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(kPicture, &w, &h, &n, 4);
  *faces = data != nullptr;
  if (!data) return out;
  for (int y = 0; y < kHeight; ++y) {
    const int sy = (kHeight - 1 - y) * h / kHeight;
    for (int x = 0; x < kWidth; ++x) {
      std::memcpy(&out[(static_cast<size_t>(y) * kWidth + x) * 4],
                  data + (static_cast<size_t>(sy) * w + x * w / kWidth) * 4, 4);
    }
  }
  stbi_image_free(data);
  return out;
}

struct Samples {
  std::vector<double> cpu, wall;
};

void print_row(const char* name, const Samples& s) {
  std::printf("  %-22s %9.2f %9.2f %12.2f %10.2f\n", name, percentile(s.cpu, 0.5), percentile(s.cpu, 0.99),
              percentile(s.wall, 0.5), percentile(s.wall, 0.99));
}

void print_ratio(const char* name, const Samples& a, const Samples& b) {
  std::printf("  %-22s %9.3f %9.3f %12.3f %10.3f\n", name, percentile(a.cpu, 0.5) / percentile(b.cpu, 0.5),
              percentile(a.cpu, 0.99) / percentile(b.cpu, 0.99), percentile(a.wall, 0.5) / percentile(b.wall, 0.5),
              percentile(a.wall, 0.99) / percentile(b.wall, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 200;
  if (platform::face_sync()) {
    std::fprintf(stderr, "face_render_cost: unset FX_FACE_SYNC; it makes every frame wait for its detection\n");
    return 1;
  }
  const auto context = bench::open_gl("face_render_cost");
  if (!context) return 1;
  bool faces = false;
  const std::vector<unsigned char> pixels = frame_picture(&faces);
  const std::vector<unsigned char> plain(pixels.size(), 128);
  bench::Target input(kWidth, kHeight, pixels.data()), plain_input(kWidth, kHeight, plain.data()),
      output(kWidth, kHeight, nullptr);

  Face* detecting = nullptr;
  Dispatcher running{bench::bench_description([&] {
    auto face = std::make_unique<Face>();
    detecting = face.get();
    return std::unique_ptr<CFFGLPlugin>(std::move(face));
  })};
  Dispatcher smallest{bench::bench_description([] { return std::unique_ptr<CFFGLPlugin>(new Face); })};
  Dispatcher skipped{bench::bench_description([] { return std::unique_ptr<CFFGLPlugin>(new FaceWithoutDetection); })};
  Dispatcher* dispatchers[3] = {&running, &smallest, &skipped};
  FFInstanceID ids[3] = {};
  FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
  for (int c = 0; c < 3; ++c) {
    ids[c] = dispatchers[c]->call(FF_INSTANTIATE_GL, mixed_pointer(&viewport), nullptr).PointerValue;
    if (reinterpret_cast<uintptr_t>(ids[c]) == FF_FAIL) {
      std::fprintf(stderr, "face_render_cost: instantiation failed\n");
      return 1;
    }
  }
  const int detection = bench::param_index(smallest, ids[1], "Detection");
  SetParameterStruct smallest_size{static_cast<FFUInt32>(detection), mixed_float(0.0f)};
  if (detection < 0 || smallest.call(FF_SET_PARAMETER, mixed_pointer(&smallest_size), ids[1]).UIntValue != FF_SUCCESS) {
    std::fprintf(stderr, "face_render_cost: no Detection parameter\n");
    return 1;
  }

  FFGLTextureStruct face_texture{kWidth, kHeight, kWidth, kHeight, input.texture};
  FFGLTextureStruct plain_texture{kWidth, kHeight, kWidth, kHeight, plain_input.texture};
  FFGLTextureStruct* face_inputs[1] = {&face_texture};
  FFGLTextureStruct* plain_inputs[1] = {&plain_texture};
  const ProcessOpenGLStruct face_frame{1, face_inputs, output.framebuffer};
  const ProcessOpenGLStruct plain_frame{1, plain_inputs, output.framebuffer};
  double now = 0;
  Samples samples[3];
  for (int i = 0; i < kWarmup + frames; ++i) {
    now += 1.0 / 60;
    for (int c = 0; c < 3; ++c) {
      Dispatcher& d = *dispatchers[c];
      const FFInstanceID id = ids[c];
      const ProcessOpenGLStruct& frame = c == 1 ? plain_frame : face_frame;
      d.call(FF_SET_TIME, mixed_pointer(&now), id);
      glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer);
      glViewport(0, 0, kWidth, kHeight);
      const double w0 = bench::wall_ms(), c0 = bench::thread_cpu_ms();
      d.call(FF_PROCESS_OPENGL, mixed_pointer(&frame), id);
      const double c1 = bench::thread_cpu_ms(), w1 = bench::wall_ms();
      // The GPU's share stays out of both figures: each frame starts on an idle GPU.
      glFinish();
      if (i >= kWarmup) {
        samples[c].cpu.push_back(c1 - c0);
        samples[c].wall.push_back(w1 - w0);
      }
    }
  }

  std::printf("Face at %d x %d, %d frames each, in turns; picture %s\n", kWidth, kHeight, frames,
              faces ? "with faces from the face set" : "without faces (face set absent)");
  std::printf("  detections published during the run: %u, faces tracked at the end: %zu\n",
              detecting->tracker().consumedGeneration, detecting->tracker().tracks.size());
  std::printf("                           median CPU   p99 CPU   median wall   p99 wall   (ms per frame call)\n");
  print_row("running", samples[0]);
  print_row("smallest, no faces", samples[1]);
  print_row("readback skipped", samples[2]);
  print_ratio("running / smallest", samples[0], samples[1]);
  print_ratio("running / skipped", samples[0], samples[2]);

  for (int c = 0; c < 3; ++c) dispatchers[c]->call(FF_DEINSTANTIATE_GL, mixed_uint(0), ids[c]);
  return 0;
}
