// Faces found through the plugin's path against tarn-detect's on the same HD frames. Each frame is
// four pictures of the training face set (the first kPictures of its label file, or as many as the
// second argument says), each area-resized to 960 x 540, in a 1920 x 1080 mosaic. Per `Detection`
// value it detects on (a) tarn-detect's area resize of the frame to the detection size, (b) what
// the plugin's readback hands its worker for the frame drawn as a GL texture, and (c) one bilinear
// tap per detector pixel (how the readback shrank frames before it averaged areas), and prints
// AP at IoU 0.5 against the labels and the share of (a)'s faces each of (b) and (c) finds.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/gl_session.h"
#include "detector/facedetect.h"
#include "detector_eval/evaluate.h"
#include "detector_eval/image.h"
#include "detector_eval/label_file.h"
#include "face/detection/detection_input.h"
#include "face/readback.h"
#include "ffgl/quad.h"

namespace {

using namespace detector;
using namespace detector_eval;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr float kThreshold = 0.45f;
// The label file begins with the set's WIDER FACE pictures, crowds of small faces.
constexpr size_t kPictures = 40;

struct Frame {
  BgrImage image;  // top row first
  LabelImage labels;
};

std::vector<Frame> mosaics(const std::vector<LabelImage>& labels) {
  std::vector<Frame> frames;
  for (size_t first = 0; first + 4 <= labels.size(); first += 4) {
    Frame f;
    f.image.width = kWidth;
    f.image.height = kHeight;
    f.image.pixels.assign(size_t(kWidth) * kHeight * 3, 0);
    for (int q = 0; q < 4; ++q) {
      const LabelImage& l = labels[first + size_t(q)];
      BgrImage picture;
      std::string error;
      if (!load_bgr(l.path, picture, error)) {
        std::fprintf(stderr, "plugin_input: %s: %s\n", l.path.c_str(), error.c_str());
        std::exit(1);
      }
      const BgrImage part = resize_bgr(picture, kWidth / 2, kHeight / 2);
      const int ox = (q % 2) * kWidth / 2, oy = (q / 2) * kHeight / 2;
      for (int y = 0; y < part.height; ++y)
        std::copy_n(&part.pixels[size_t(y) * part.row_step()], part.row_step(),
                    &f.image.pixels[(size_t(oy + y) * kWidth + ox) * 3]);
      const float sx = float(part.width) / picture.width, sy = float(part.height) / picture.height;
      for (LabelFace face : l.faces) {
        face.x = face.x * sx + ox, face.y = face.y * sy + oy, face.w *= sx, face.h *= sy;
        for (int i = 0; i < 10; i += 2)
          face.landmarks[i] = face.landmarks[i] * sx + ox, face.landmarks[i + 1] = face.landmarks[i + 1] * sy + oy;
        f.labels.faces.push_back(face);
      }
    }
    frames.push_back(std::move(f));
  }
  return frames;
}

// Faces of a detector-size picture in frame pixels.
std::vector<ScoredBox> detect(const unsigned char* bgr, int w, int h) {
  std::vector<ScoredBox> out;
  const float sx = float(kWidth) / w, sy = float(kHeight) / h;
  for (const FaceDetection& f : detect_faces(bgr, w, h, 3 * w)) {
    ScoredBox b{f.score, f.box.x * sx, f.box.y * sy, f.box.w * sx, f.box.h * sy, {}, true};
    const std::array<PixelPoint, 5> points = landmarks(f);
    for (int p = 0; p < 5; ++p)
      b.landmarks[2 * p] = points[size_t(p)].x * sx, b.landmarks[2 * p + 1] = points[size_t(p)].y * sy;
    out.push_back(b);
  }
  return out;
}

// One bilinear tap at each detector pixel's centre, edges clamped, rounded as an 8-bit target stores it.
BgrImage single_tap(const BgrImage& in, int w, int h) {
  BgrImage out;
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const float fy = std::clamp((y + 0.5f) * in.height / h - 0.5f, 0.f, float(in.height - 1));
    const int y0 = int(fy), y1 = std::min(y0 + 1, in.height - 1);
    for (int x = 0; x < w; ++x) {
      const float fx = std::clamp((x + 0.5f) * in.width / w - 0.5f, 0.f, float(in.width - 1));
      const int x0 = int(fx), x1 = std::min(x0 + 1, in.width - 1);
      const float ax = fx - x0, ay = fy - y0;
      for (int c = 0; c < 3; ++c) {
        auto at = [&](int xx, int yy) { return float(in.pixels[(size_t(yy) * in.width + xx) * 3 + c]); };
        const float v =
            (1 - ay) * ((1 - ax) * at(x0, y0) + ax * at(x1, y0)) + ay * ((1 - ax) * at(x0, y1) + ax * at(x1, y1));
        out.pixels[(size_t(y) * w + x) * 3 + c] = (unsigned char)std::clamp(int(v + 0.5f), 0, 255);
      }
    }
  }
  return out;
}

// Faces of `reference` (at or above the threshold) matched, greedily by score, by faces of `other`.
void count_matches(const std::vector<ScoredBox>& reference, const std::vector<ScoredBox>& other, int& matched,
                   int& total) {
  std::vector<bool> used(other.size(), false);
  for (const ScoredBox& r : reference) {
    if (r.score < kThreshold) continue;
    ++total;
    for (size_t i = 0; i < other.size(); ++i)
      if (!used[i] && other[i].score >= kThreshold &&
          box_iou(r.x, r.y, r.w, r.h, other[i].x, other[i].y, other[i].w, other[i].h) >= 0.5f) {
        used[i] = true;
        ++matched;
        break;
      }
  }
}

// The frame as the host's texture: RGBA, bottom row first.
GLuint frame_texture(const BgrImage& frame) {
  std::vector<unsigned char> rgba(size_t(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const unsigned char* p = &frame.pixels[(size_t(kHeight - 1 - y) * kWidth + x) * 3];
      unsigned char* q = &rgba[(size_t(y) * kWidth + x) * 4];
      q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = 255;
    }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : TV_FACES_TRAIN_DIR;
  const size_t pictures = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : kPictures;
  std::vector<LabelImage> labels;
  std::string error;
  if (!read_labels(folder + "/labels.txt", labels, error)) {
    std::fprintf(stderr, "plugin_input: %s\n", error.c_str());
    return 1;
  }
  if (labels.size() > pictures) labels.resize(pictures);
  const std::vector<Frame> frames = mosaics(labels);
  auto context = bench::open_gl("plugin_input");
  if (!context) return 1;
  ffgl::FFGLScreenQuad quad;
  face::Readback readback;
  if (!quad.initialise() || !readback.compile()) {
    std::fprintf(stderr, "plugin_input: the readback does not compile\n");
    return 1;
  }
  std::vector<ScoredBox> plugin_faces;
  std::atomic<int> detections{0};
  face::DetectionWorker worker(
      [&](const unsigned char* image, int w, int h, int) {
        plugin_faces = detect(image, w, h);
        ++detections;
        return std::vector<FaceDetection>();
      },
      true);
  if (!worker.start()) return 1;

  std::printf("%zu frames of %dx%d, each four face-set pictures; faces >= 16 px count (tarn-detect --help)\n",
              frames.size(), kWidth, kHeight);
  std::printf("%-14s %-10s %8s %8s %8s %8s  %s\n", "Detection", "size", "AP (a)", "AP (b)", "AP (c)", "faces(a)",
              "share of (a) found by (b), (c)");
  for (int detection = 0; detection < 5; ++detection) {
    const detector::DetectionSize size = face::detection_size(kWidth, kHeight, float(detection));
    Evaluator a(kThreshold), b(kThreshold), c(kThreshold);
    int matched_b = 0, matched_c = 0, total_b = 0, total_c = 0;
    for (const Frame& f : frames) {
      const BgrImage resized = resize_bgr(f.image, size.width, size.height);
      const std::vector<ScoredBox> reference = detect(resized.pixels.data(), size.width, size.height);
      const BgrImage tapped = single_tap(f.image, size.width, size.height);
      const std::vector<ScoredBox> old_path = detect(tapped.pixels.data(), size.width, size.height);
      const GLuint texture = frame_texture(f.image);
      // Sync mode waits a bounded time; on a loaded machine the frame may need more steps.
      const int before = detections;
      const face::ReadbackInput input{texture, kWidth, kHeight, kWidth, kHeight};
      const face::ReadbackSettings settings{kWidth, kHeight, float(detection), true};
      readback.step(worker, input, settings, quad, 0.0);
      while (detections == before || worker.busy()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (detections == before) readback.step(worker, input, settings, quad, 0.0);
      }
      glDeleteTextures(1, &texture);
      a.add(f.labels, reference);
      b.add(f.labels, plugin_faces);
      c.add(f.labels, old_path);
      count_matches(reference, plugin_faces, matched_b, total_b);
      count_matches(reference, old_path, matched_c, total_c);
    }
    std::printf("%-14d %4dx%-5d %8.4f %8.4f %8.4f %8d  %.3f, %.3f\n", detection, size.width, size.height,
                a.result().ranges[0].ap, b.result().ranges[0].ap, c.result().ranges[0].ap, total_b,
                total_b ? double(matched_b) / total_b : 0.0, total_c ? double(matched_c) / total_c : 0.0);
  }
  readback.release();
  quad.release();
  return 0;
}
