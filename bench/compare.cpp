// Our detector against dlib's HOG frontal face detector and OpenCV's Haar cascade on the same
// pictures, one thread, in one run: median milliseconds per picture, AP at IoU 0.5 and our
// GFLOP/s. The pictures are stretched to each size and their labels scaled with them.
#include <dlib/image_processing/frontal_face_detector.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <string>
#include <vector>

#include "apps/tarn-detect/evaluate.h"
#include "apps/tarn-detect/image.h"
#include "apps/tarn-detect/labels.h"
#include "bench/network_cost.h"
#include "detector/facedetect.h"

namespace {

using namespace tv;

struct Picture {
  BgrImage image;
  LabelImage labels;  // in pixels of `image`
};

using Detector = std::function<std::vector<ScoredBox>(const BgrImage&)>;

// One printed table line; width and height are those of the first picture measured, which stand
// for all since every picture in a run is stretched to the same size.
struct Row {
  std::string name;
  int width, height;
  double ms;      // wall clock
  double cpu_ms;  // this thread's processor time: what the detector itself costs on a busy machine
  Evaluation eval;
};

// Steady clock, so differences cannot jump when the system time is set; only differences of two
// readings mean anything.
double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor time of the calling thread only, seconds and nanoseconds joined into milliseconds: 2 s
// and 500000 ns give 2000.5 ms.
double thread_cpu_ms() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Takes a copy so sorting leaves the caller's vector alone; with an even count it returns the
// upper middle value ({1, 2, 3, 4} gives 3), and it needs at least one value.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Each picture is resized to exactly w x h whatever its shape, so x and y scale apart: 1280 x 720
// to 640 x 360 gives sx = sy = 0.5, but 1000 x 1000 gives sx = 0.64 and sy = 0.36.
std::vector<Picture> stretched(const std::vector<Picture>& originals, int w, int h) {
  std::vector<Picture> out;
  for (const Picture& p : originals) {
    const float sx = float(w) / p.image.width, sy = float(h) / p.image.height;
    Picture q{resize_bgr(p.image, w, h), p.labels};
    for (LabelFace& f : q.labels.faces) {
      f.x *= sx, f.y *= sy, f.w *= sx, f.h *= sy;
      // Landmarks are five interleaved pairs: even indexes are x, odd ones y.
      for (int i = 0; i < 10; i += 2) f.landmarks[i] *= sx, f.landmarks[i + 1] *= sy;
    }
    out.push_back(std::move(q));
  }
  return out;
}

// Each picture is detected `repeats` times; the time is the median over all runs.
Row measure(const std::string& name, const Detector& detect, const std::vector<Picture>& pictures, int repeats,
            float threshold) {
  Evaluator eval(threshold);
  std::vector<double> wall, cpu;
  for (const Picture& p : pictures) {
    std::vector<ScoredBox> faces;
    // Every run adds its own time, so the median is over pictures times repeats values, while only
    // the last run's faces are kept and evaluated once per picture.
    for (int r = 0; r < repeats; ++r) {
      const double w0 = now_ms(), c0 = thread_cpu_ms();
      faces = detect(p.image);
      cpu.push_back(thread_cpu_ms() - c0);
      wall.push_back(now_ms() - w0);
    }
    eval.add(p.labels, faces);
  }
  // Needs a non-empty picture list.
  const Picture& first = pictures.front();
  return {name, first.image.width, first.image.height, median(wall), median(cpu), eval.result()};
}

// Converts the detector's results to ScoredBox, passing the image's row step as stride; its last
// field is true here and false in the dlib and OpenCV adapters, which leave landmarks empty.
std::vector<ScoredBox> ours(const BgrImage& img) {
  std::vector<ScoredBox> out;
  for (const FaceDetection& f : detect_faces(img.pixels.data(), img.width, img.height, img.row_step())) {
    ScoredBox b{f.score, float(f.x), float(f.y), float(f.w), float(f.h), {}, true};
    for (int i = 0; i < 10; ++i) b.landmarks[i] = float(f.landmarks[i]);
    out.push_back(b);
  }
  return out;
}

void print(const Row& r) {
  std::printf("%-34s %5dx%-5d %9.2f %9.2f", r.name.c_str(), r.width, r.height, r.ms, r.cpu_ms);
  for (const RangeResult& range : r.eval.ranges) std::printf(" %8.3f", range.ap);
  // Recall is printed only for the first range, the one headed AP all, so ranges must not be
  // empty.
  std::printf(" %8.3f\n", r.eval.ranges[0].recall);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : TV_FACES_VAL_DIR;
  // atoi gives 0 for text that is not a number, and max lifts that or any negative count to 1 run.
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::vector<LabelImage> labels;
  std::string error;
  // Any label or image that fails to load ends the run before anything is timed.
  if (!read_labels(folder + "/labels.txt", labels, error)) {
    std::fprintf(stderr, "compare: %s\n", error.c_str());
    return 1;
  }
  std::vector<Picture> originals;
  for (const LabelImage& l : labels) {
    Picture p;
    if (!load_bgr(l.path, p.image, error)) {
      std::fprintf(stderr, "compare: %s: %s\n", l.path.c_str(), error.c_str());
      return 1;
    }
    p.labels = l;
    originals.push_back(std::move(p));
  }

  // Keeps OpenCV to one thread so all three detectors run single-threaded.
  cv::setNumThreads(1);
  dlib::frontal_face_detector hog = dlib::get_frontal_face_detector();
  cv::CascadeClassifier haar;
  if (!haar.load(TV_HAAR_CASCADE)) {
    std::fprintf(stderr, "compare: cannot load %s\n", TV_HAAR_CASCADE);
    return 1;
  }

  // dlib reports detections down to -0.5 below its threshold so its precision-recall curve is
  // complete; its own operating point (0) is where recall is counted.
  const Detector dlib_hog = [&](const BgrImage& img) {
    dlib::array2d<dlib::bgr_pixel> in(img.height, img.width);
    // One copy of the whole buffer, which relies on the image rows being packed three bytes per
    // pixel with no padding.
    std::memcpy(&in[0][0], img.pixels.data(), img.pixels.size());
    std::vector<dlib::rect_detection> dets;
    hog(in, dets, -0.5);
    std::vector<ScoredBox> out;
    for (const auto& d : dets)
      out.push_back({float(d.detection_confidence), float(d.rect.left()), float(d.rect.top()), float(d.rect.width()),
                     float(d.rect.height()), {}, false});
    return out;
  };
  // The cascade's usual settings; the level weight of the last stage is its score.
  const Detector opencv_haar = [&](const BgrImage& img) {
    // Wraps the pixels without copying; the const_cast is only for the Mat constructor, as the
    // colour conversion writes to gray alone.
    const cv::Mat bgr(img.height, img.width, CV_8UC3, const_cast<unsigned char*>(img.pixels.data()));
    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    cv::equalizeHist(gray, gray);
    std::vector<cv::Rect> rects;
    std::vector<int> levels;
    std::vector<double> weights;
    // Scale step 1.1, three neighbours, no size limits; the final true asks for reject levels,
    // which is what fills levels and weights.
    haar.detectMultiScale(gray, rects, levels, weights, 1.1, 3, 0, cv::Size(), cv::Size(), true);
    std::vector<ScoredBox> out;
    for (size_t i = 0; i < rects.size(); ++i)
      out.push_back({float(weights[i]), float(rects[i].x), float(rects[i].y), float(rects[i].width),
                     float(rects[i].height), {}, false});
    return out;
  };

  const std::vector<Picture> at640 = stretched(originals, 640, 360);
  std::printf("%zu pictures from %s stretched to each size; one thread; median of %d runs per picture.\n",
              originals.size(), folder.c_str(), repeats);
  std::printf("Machine shared with other work while measuring: compare ratios from this run only.\n\n");
  std::printf("%-34s %11s %9s %9s %8s %8s %8s %8s %8s\n", "detector", "size", "wall ms", "cpu ms", "AP all",
              "AP 64+", "AP 32-64", "AP 16-32", "recall");
  const Row mine = measure("Tarn Vistara CNN", ours, at640, repeats, 0.45f);
  const Row dlib_row = measure("dlib HOG frontal face", dlib_hog, at640, repeats, 0.f);
  // A threshold of -1e30 lets every Haar detection count toward recall.
  const Row haar_row = measure("OpenCV Haar frontalface_default", opencv_haar, at640, repeats, -1e30f);
  for (const Row* r : {&mine, &dlib_row, &haar_row}) print(*r);
  std::printf("\n");
  const int sizes[5][2] = {{368, 207}, {640, 360}, {960, 540}, {1280, 720}, {1920, 1080}};
  // Two floating-point operations per multiply-add over ms * 1e6: 1e9 multiply-adds in 100 ms give
  // 2e9 / 1e8 = 20 GFLOP/s.
  auto gflops = [](int w, int h, double ms) { return 2.0 * double(network_macs(w, h)) / (ms * 1e6); };
  for (const auto& s : sizes) {
    // Each size is stretched from the originals, never from the previous size, so pictures are
    // resampled once.
    const Row r = measure("Tarn Vistara CNN", ours, stretched(originals, s[0], s[1]), repeats, 0.45f);
    print(r);
    std::printf("%-34s %11s GFLOP/s %.1f wall, %.1f cpu (%.1f M multiply-adds)\n", "", "", gflops(s[0], s[1], r.ms),
                gflops(s[0], s[1], r.cpu_ms), double(network_macs(s[0], s[1])) / 1e6);
  }
  // A ratio above 1 means the other detector took longer than ours.
  std::printf("\nAt 640x360, wall clock: dlib HOG / ours = %.2fx, OpenCV Haar / ours = %.2fx; ours %.1f GFLOP/s\n",
              dlib_row.ms / mine.ms, haar_row.ms / mine.ms, gflops(640, 360, mine.ms));
  std::printf("At 640x360, cpu time:   dlib HOG / ours = %.2fx, OpenCV Haar / ours = %.2fx; ours %.1f GFLOP/s\n",
              dlib_row.cpu_ms / mine.cpu_ms, haar_row.cpu_ms / mine.cpu_ms, gflops(640, 360, mine.cpu_ms));
  std::printf("AP: faces >= 16 px count, smaller ones and ignore regions are don't-care (tarn-detect --help).\n"
              "Recall: ours at 0.45 (the plugin's threshold), dlib at its default 0, OpenCV all detections.\n");
  return 0;
}
