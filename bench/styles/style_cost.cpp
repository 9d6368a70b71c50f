// What each face style costs a whole frame at 1920 x 1080 on the machine's GL. Three Face instances
// with detection off and the same settings hold no face, the first placed face and all eight; each
// round renders one frame of the instance without faces (the baseline), then, for every style in
// turn, one frame with one face and one with eight. A frame's cost is the processor time of the
// whole process over the frame call and the glFinish after it: on a software GL the GPU's work is
// processor work of its threads, and processor time, unlike wall time, does not grow when other
// programs share the machine. Each frame is divided by the same round's baseline frame, so a drift
// in the machine's speed cancels; the table gives the median of those ratios over the rounds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/styles/placed_faces.h"
#include "bench/support/frame_target.h"
#include "bench/support/gl_session.h"
#include "bench/support/plugin_calls.h"
#include "bench/support/timing.h"
#include "face/face.h"
#include "ffgl/mixed.h"

namespace {

using namespace ffgl;

constexpr int kWidth = 1920, kHeight = 1080, kWarmup = 2, kDefaultRounds = 9;
constexpr int kFaceCounts[3] = {0, 1, bench::kPlacedFaces};

// Face with detection switched off, holding the tracks it was given: its frame goes straight to
// the framework's pipeline, and the per-face uniforms, labels and style draw run as in a host.
class FaceWithPlacedFaces : public Face {
 public:
  explicit FaceWithPlacedFaces(int faces) {
    // The tracks stand where the detector's would.
    tracker_.tracks = bench::placed_faces(faces);
  }
  FFUInt32 renderFrame(const ProcessOpenGLStruct& frame) override { return Branded<FXBase>::renderFrame(frame); }
};

// A smooth colour field with fine texture, opaque, bottom row first.
std::vector<unsigned char> input_picture() {
  std::vector<unsigned char> out(static_cast<size_t>(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* p = &out[(static_cast<size_t>(y) * kWidth + x) * 4];
      p[0] = static_cast<unsigned char>(40 + 160 * x / kWidth + (x * 7 + y * 3) % 16);
      p[1] = static_cast<unsigned char>(60 + 140 * y / kHeight + (x * 5 + y * 11) % 16);
      p[2] = static_cast<unsigned char>(90 + (x / 8 + y / 8) % 2 * 40);
      p[3] = 255;
    }
  }
  return out;
}

double median(const std::vector<double>& v) { return bench::percentile(v, 0.5); }

// The faces the last frame handed the style program (the instances share one program).
GLint face_count_uniform(const Face& face) {
  GLint count = -1;
  glGetUniformiv(face.mainProgram(), glGetUniformLocation(face.mainProgram(), "faceCount"), &count);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
  const auto context = bench::open_gl("style_cost");
  if (!context) return 1;
  const std::vector<unsigned char> pixels = input_picture();
  bench::Target input(kWidth, kHeight, pixels.data()), output(kWidth, kHeight, nullptr);

  int faces_next = 0;
  std::vector<Face*> instances;
  Dispatcher dispatcher{bench::bench_description([&] {
    auto face = std::make_unique<FaceWithPlacedFaces>(faces_next);
    instances.push_back(face.get());
    return std::unique_ptr<CFFGLPlugin>(std::move(face));
  })};
  FFInstanceID ids[3] = {};
  FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
  for (int c = 0; c < 3; ++c) {
    faces_next = kFaceCounts[c];
    ids[c] = dispatcher.call(FF_INSTANTIATE_GL, mixed_pointer(&viewport), nullptr).PointerValue;
    if (reinterpret_cast<uintptr_t>(ids[c]) == FF_FAIL) {
      std::fprintf(stderr, "style_cost: instantiation failed\n");
      return 1;
    }
  }
  const int style = bench::param_index(dispatcher, ids[0], "Style");
  const std::vector<std::string> styles = bench::option_names(dispatcher, ids[0], style);
  if (styles.empty()) {
    std::fprintf(stderr, "style_cost: no Style option\n");
    return 1;
  }
  const long baseline_style = instances[0]->style();

  FFGLTextureStruct texture{kWidth, kHeight, kWidth, kHeight, input.texture};
  FFGLTextureStruct* inputs[1] = {&texture};
  const ProcessOpenGLStruct frame{1, inputs, output.framebuffer};
  GLint drawn[3] = {};
  auto render = [&](int c, double now) {
    dispatcher.call(FF_SET_TIME, mixed_pointer(&now), ids[c]);
    glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glFinish();
    const double c0 = bench::process_cpu_ms();
    dispatcher.call(FF_PROCESS_OPENGL, mixed_pointer(&frame), ids[c]);
    glFinish();
    const double ms = bench::process_cpu_ms() - c0;
    drawn[c] = face_count_uniform(*instances[static_cast<size_t>(c)]);
    return ms;
  };
  auto set_style = [&](int c, size_t s) {
    SetParameterStruct value{static_cast<FFUInt32>(style), mixed_float(static_cast<float>(s))};
    dispatcher.call(FF_SET_PARAMETER, mixed_pointer(&value), ids[c]);
  };

  std::vector<double> baseline;
  std::vector<std::vector<double>> one(styles.size()), eight(styles.size());
  std::vector<std::vector<double>> oneRatio(styles.size()), eightRatio(styles.size());
  double now = 0;
  for (int round = 0; round < kWarmup + frames; ++round) {
    now += 1.0 / 60;
    const bool kept = round >= kWarmup;
    const double b = render(0, now);
    if (kept) baseline.push_back(b);
    for (size_t s = 0; s < styles.size(); ++s) {
      set_style(1, s);
      set_style(2, s);
      // An instance keeps only its last few programs, so a style's first frame may build its
      // program: the frame timed is the one after.
      render(1, now);
      render(2, now);
      const double t1 = render(1, now);
      const double t8 = render(2, now);
      if (!kept) continue;
      one[s].push_back(t1);
      eight[s].push_back(t8);
      oneRatio[s].push_back(t1 / b);
      eightRatio[s].push_back(t8 / b);
    }
  }

  const double base = median(baseline);
  std::printf("Face styles at %d x %d on %s: %d rounds, processor ms of the frame call + glFinish\n", kWidth,
              kHeight, reinterpret_cast<const char*>(glGetString(GL_RENDERER)), frames);
  std::printf("faces the style program was given: %d, %d, %d\n", drawn[0], drawn[1], drawn[2]);
  std::printf("baseline, no faces (Style %s): median %.2f ms\n", styles[static_cast<size_t>(baseline_style)].c_str(),
              base);
  std::printf("ratio: the median over the rounds of the frame's cost over the same round's baseline frame\n\n");
  std::printf("  %-14s %11s %9s %11s %9s\n", "style", "1 face ms", "ratio", "8 faces ms", "ratio");
  for (size_t s = 0; s < styles.size(); ++s) {
    std::printf("  %-14s %11.2f %9.2f %11.2f %9.2f\n", styles[s].c_str(), median(one[s]), median(oneRatio[s]),
                median(eight[s]), median(eightRatio[s]));
  }

  for (int c = 0; c < 3; ++c) dispatcher.call(FF_DEINSTANTIATE_GL, mixed_uint(0), ids[c]);
  return 0;
}
