// What a very large logo costs the host: the render thread's frame times (wall and the thread's own
// CPU time) while the file is read and decoded on the loader thread and afterwards, and the rise of
// the process's peak resident memory (VmHWM) from just before the Logo value is set. The effect is
// the brand layer over a flat grey program, so the frames hold little else and the logo's share
// shows. Two flat-colour PNGs are
// written first (1-bit palette, so writing them is cheap; decoded they are RGBA like any other):
//   8192 x 8192 - more pixels than the logo texture holds: refused from its header;
//   2048 x 2048 - the largest logo accepted: decoded, then uploaded with its mipmaps.
// Usage: logo_load [FOLDER]  (FOLDER for the PNGs, default /tmp)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/frame_target.h"
#include "bench/support/gl_session.h"
#include "bench/support/plugin_calls.h"
#include "bench/support/process_status.h"
#include "bench/support/timing.h"
#include "brand/branded.h"
#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"
#include "framework/fx_base.h"

extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

namespace {

using namespace ffgl;

constexpr int kWidth = 1280, kHeight = 720, kWarmup = 20, kBaseline = 200, kAfter = 200;
// Frames allowed for the loader to answer; far more than it needs.
constexpr int kMaxLoadingFrames = 20000;

// The brand layer's logo over flat grey.
class LogoOnly : public Branded<FXBase> {
 public:
  LogoOnly() {
    declareBrandParameters("", "", true, 2, 0);
    setupEffect("void main() { fragColor = vec4(0.25, 0.25, 0.25, 1.0); }\n", false, 0, 0);
  }
};

uint32_t crc32(const unsigned char* bytes, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

void chunk(std::string& png, const char* type, const std::string& data) {
  put32(png, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  png += body;
  put32(png, crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

// A side x side PNG of one orange colour, 1 bit per pixel through a one-entry palette.
bool write_flat_png(const std::string& path, int side) {
  const size_t row = 1 + (static_cast<size_t>(side) + 7) / 8;
  std::vector<unsigned char> raw(row * side, 0);  // filter 0, every index 0
  int compressed_size = 0;
  unsigned char* compressed = stbi_zlib_compress(raw.data(), static_cast<int>(raw.size()), &compressed_size, 8);
  if (!compressed) return false;
  std::string png("\x89PNG\r\n\x1a\n", 8), header;
  put32(header, static_cast<uint32_t>(side));
  put32(header, static_cast<uint32_t>(side));
  header += std::string("\x01\x03\x00\x00\x00", 5);
  chunk(png, "IHDR", header);
  chunk(png, "PLTE", "\xF0\x80\x20");
  chunk(png, "IDAT", std::string(reinterpret_cast<char*>(compressed), static_cast<size_t>(compressed_size)));
  chunk(png, "IEND", "");
  std::free(compressed);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << png;
  return static_cast<bool>(file);
}

struct Frames {
  std::vector<double> wall, cpu;
};

struct Run {
  Frames baseline, loading, after;
  int loadingFrames = 0;
  bool loaded = false;
  std::string problem;
  long peakRiseKb = -1;
};

Run measure(const std::string& logo, bench::Target& input, bench::Target& output) {
  Run run;
  LogoOnly* effect = nullptr;
  Dispatcher d{bench::bench_description([&effect] {
    auto made = std::make_unique<LogoOnly>();
    effect = made.get();
    return std::unique_ptr<CFFGLPlugin>(std::move(made));
  })};
  FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
  const FFInstanceID id = d.call(FF_INSTANTIATE_GL, mixed_pointer(&viewport), nullptr).PointerValue;
  if (reinterpret_cast<uintptr_t>(id) == FF_FAIL) return run;

  FFGLTextureStruct texture{kWidth, kHeight, kWidth, kHeight, input.texture};
  FFGLTextureStruct* inputs[1] = {&texture};
  const ProcessOpenGLStruct frame{1, inputs, output.framebuffer};
  double now = 0;
  auto timed_frame = [&](Frames& into) {
    now += 1.0 / 60;
    d.call(FF_SET_TIME, mixed_pointer(&now), id);
    glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    const double w0 = bench::wall_ms(), c0 = bench::thread_cpu_ms();
    d.call(FF_PROCESS_OPENGL, mixed_pointer(&frame), id);
    const double c1 = bench::thread_cpu_ms(), w1 = bench::wall_ms();
    // Each frame starts on an idle GPU, as in the other render-cost benchmarks.
    glFinish();
    into.wall.push_back(w1 - w0);
    into.cpu.push_back(c1 - c0);
  };
  Frames warmup;
  for (int i = 0; i < kWarmup; ++i) timed_frame(warmup);
  for (int i = 0; i < kBaseline; ++i) timed_frame(run.baseline);

  bench::reset_peak();
  const long before = bench::process_status().peakKb;
  const FFUInt32 logo_index = static_cast<FFUInt32>(bench::param_index(d, id, "Logo"));
  SetParameterStruct set_logo{logo_index, mixed_pointer(logo.c_str())};
  d.call(FF_SET_PARAMETER, mixed_pointer(&set_logo), id);
  // Until the loader has answered and the answer is taken (uploaded or refused).
  const auto answered = [effect] {
    const brand::LogoTexture* record = effect->brandState().logo;
    return record && !record->decode;
  };
  do {
    timed_frame(run.loading);
  } while (!answered() && static_cast<int>(run.loading.wall.size()) < kMaxLoadingFrames);
  run.loadingFrames = static_cast<int>(run.loading.wall.size());
  for (int i = 0; i < kAfter; ++i) timed_frame(run.after);
  run.peakRiseKb = bench::process_status().peakKb - before;
  run.loaded = effect->brandState().logoLoaded;
  if (const brand::LogoTexture* record = effect->brandState().logo) run.problem = record->problem;
  d.call(FF_DEINSTANTIATE_GL, mixed_uint(0), id);
  return run;
}

double worst(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void report(const char* name, const Run& run) {
  std::printf("%s\n", name);
  std::printf("  outcome: %s\n", run.loaded ? "shown" : ("not shown: " + run.problem).c_str());
  std::printf("  frames until the loader's answer was in: %d\n", run.loadingFrames);
  std::printf("                                         wall (ms)   render thread CPU (ms)\n");
  const double wall = bench::percentile(run.baseline.wall, 0.5), cpu = bench::percentile(run.baseline.cpu, 0.5);
  std::printf("  median frame before the logo           %9.2f %9.2f\n", wall, cpu);
  std::printf("  worst frame until answered, over median%9.2f %9.2f\n", worst(run.loading.wall) - wall,
              worst(run.loading.cpu) - cpu);
  std::printf("  worst of %d frames after, over median  %9.2f %9.2f\n", kAfter, worst(run.after.wall) - wall,
              worst(run.after.cpu) - cpu);
  std::printf("  99th percentile before, over median    %9.2f %9.2f\n",
              bench::percentile(run.baseline.wall, 0.99) - wall, bench::percentile(run.baseline.cpu, 0.99) - cpu);
  std::printf("  median frame after                     %9.2f %9.2f\n", bench::percentile(run.after.wall, 0.5),
              bench::percentile(run.after.cpu, 0.5));
  std::printf("  peak resident memory (VmHWM) rise: %.1f MB\n", run.peakRiseKb / 1024.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  const std::string huge = folder + "/tarn_logo_load_8192.png", largest = folder + "/tarn_logo_load_2048.png";
  if (!write_flat_png(huge, 8192) || !write_flat_png(largest, 2048)) {
    std::fprintf(stderr, "logo_load: cannot write the PNGs into %s\n", folder.c_str());
    return 1;
  }
  const auto context = bench::open_gl("logo_load");
  if (!context) return 1;
  std::vector<unsigned char> grey(static_cast<size_t>(kWidth) * kHeight * 4, 128);
  bench::Target input(kWidth, kHeight, grey.data()), output(kWidth, kHeight, nullptr);
  if (!bench::reset_peak()) {
    std::fprintf(stderr, "logo_load: VmHWM cannot be reset; the rise is from the process start\n");
  }
  std::printf("Brand layer over flat grey at %d x %d, logo at Top Left; a frame is one FF_PROCESS_OPENGL call\n",
              kWidth, kHeight);
  report("8192 x 8192 PNG (1-bit palette)", measure(huge, input, output));
  report("2048 x 2048 PNG (1-bit palette)", measure(largest, input, output));
  std::remove(huge.c_str());
  std::remove(largest.c_str());
  return 0;
}
