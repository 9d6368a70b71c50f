// tarn-detect: the face detector as a command. Faces per image as text or JSON lines, or an
// evaluation against a label file; either can also draw what it found onto the pictures.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "detector/detection_size.h"
#include "detector_eval/bench.h"
#include "detector_eval/draw.h"
#include "detector_eval/draw_output.h"
#include "detector_eval/evaluate.h"
#include "detector_eval/image.h"
#include "detector_eval/label_file.h"
#include "detector_eval/run_detector.h"

namespace {

using namespace detector;
using namespace detector_eval;

// Passed to app.footer in main, so it is only help text printed after the option list. Nothing in
// this file reads or enforces it, so a change to how Evaluator scores must be matched here by
// hand.
constexpr const char* kEvalProtocol = R"(
Evaluation (--eval LABELS): every picture named in LABELS is resized to the detection size (as
for detection) and its faces are mapped back to the picture's pixels. Faces at least 16 px tall
count; faces below 16 px and ignore regions (label score 0.0) are don't-care. Detections are
matched greedily in descending score order to the unmatched counted face of highest IoU >= 0.5
(true positive); an unmatched detection with IoU >= 0.5 to a don't-care face, or lying at least
half inside an ignore region, counts neither way; any other detection is a false positive.
AP at IoU 0.5 is the all-point interpolated area under the precision-recall curve (as PASCAL VOC
2010+ and WIDER FACE), over every detection the detector returns (score >= 0.2). The height
ranges >= 64, 32-64 and 16-32 px count only faces of that height (others become don't-care) and
ignore unmatched detections outside the range. Recall is the share of counted faces matched by a
detection scoring at least --threshold. The landmark error is the median over matched faces of at
least 32 px with labelled landmarks of the mean distance of the five points, divided by the
distance between the two labelled eye centres.)";

// Rounds as printf's %.*f does; for example fixed(0.98765, 3) gives "0.988" and fixed(12.0, 1)
// gives "12.0". snprintf keeps the text within the 64-byte buffer.
std::string fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// Rounds to two decimals for the JSON output: 12.3456 becomes round(1234.56) / 100 = 12.35. It
// stays a double, so the JSON holds a number, not text.
double rounded(float v) { return std::round(double(v) * 100.0) / 100.0; }

// ordered_json keeps the keys in the order written: score (rounded to four decimals), box as x, y,
// w, h, then landmarks. The landmarks array stores x and y interleaved, so point p sits at indices
// 2p and 2p+1 and is emitted as an [x, y] pair.
nlohmann::ordered_json face_json(const ScoredBox& b) {
  nlohmann::ordered_json points = nlohmann::ordered_json::array();
  for (int p = 0; p < 5; ++p) points.push_back({rounded(b.landmarks[2 * p]), rounded(b.landmarks[2 * p + 1])});
  return {{"score", std::round(double(b.score) * 10000.0) / 10000.0},
          {"box", {rounded(b.x), rounded(b.y), rounded(b.w), rounded(b.h)}},
          {"landmarks", points}};
}

// Prints one header line with the picture's own size and the size it was analysed at, then one
// indented line per face. Exactly one face reads "face"; zero or several read "faces".
void print_text(const std::string& path, const BgrImage& img, DetectionSize size, const std::vector<ScoredBox>& faces) {
  std::cout << path << " (" << img.width << "x" << img.height << ", analysed at " << size.width << "x" << size.height
            << "): " << faces.size() << (faces.size() == 1 ? " face\n" : " faces\n");
  for (const ScoredBox& b : faces) {
    std::cout << "  " << fixed(b.score, 3) << "  box " << fixed(b.x, 1) << " " << fixed(b.y, 1) << " " << fixed(b.w, 1)
              << " " << fixed(b.h, 1) << "  landmarks";
    for (int p = 0; p < 5; ++p)
      std::cout << " " << fixed(b.landmarks[2 * p], 1) << "," << fixed(b.landmarks[2 * p + 1], 1);
    std::cout << "\n";
  }
}

// Once main has filled fixedSize from --size (width > 0), every picture is analysed at that size.
// Otherwise detection_size derives a size from the picture's own width and height and the pixel
// budget.
struct Sizing {
  DetectionSize fixedSize;
  double budget = kDefaultBudget;
  DetectionSize for_picture(const BgrImage& img) const {
    return fixedSize.width > 0 ? fixedSize : detection_size(img.width, img.height, budget);
  }
};

// Writes the picture with its labels (when given) and faces drawn, the best face on top; false,
// said on stderr, when it cannot.
bool write_drawing(DrawTarget& target, const std::string& input, BgrImage picture, const std::vector<ScoredBox>& faces,
                   const LabelImage* labels) {
  // An empty path from drawn_path is taken to mean the drawing would replace the input picture, so
  // nothing is drawn or written.
  const std::string path = drawn_path(target, input);
  if (path.empty()) {
    std::cerr << "tarn-detect: --draw " << target.path << " would overwrite the picture itself\n";
    return false;
  }
  // Labels go on first so the detections drawn afterwards lie over them.
  if (labels)
    for (const LabelFace& f : labels->faces) draw_label(picture, f);
  // Walks the faces backwards, so the first face in the list is drawn last and ends up on top.
  for (auto b = faces.rbegin(); b != faces.rend(); ++b) draw_detection(picture, *b, kDetectionColour);
  std::string error;
  if (save_picture(picture, path, error)) return true;
  std::cerr << "tarn-detect: " << error << "\n";
  return false;
}

// Returns 1 when the label file cannot be read; no picture is touched then. Pictures that fail to
// load or draw are counted and skipped, but the metrics are still computed and printed from the
// rest, and the exit code is 1 if any failed.
int evaluate(const std::string& labels_file, const Sizing& sizing, float threshold, bool json, DrawTarget* draw) {
  std::vector<LabelImage> labels;
  std::string error;
  if (!read_labels(labels_file, labels, error)) {
    std::cerr << "tarn-detect: " << error << "\n";
    return 1;
  }
  Evaluator eval(threshold);
  int failed = 0;
  for (const LabelImage& l : labels) {
    BgrImage img;
    if (!load_bgr(l.path, img, error)) {
      std::cerr << "tarn-detect: " << l.path << ": " << error << "\n";
      ++failed;
      continue;
    }
    const std::vector<ScoredBox> faces = detect_in(img, sizing.for_picture(img));
    // The Evaluator gets every detection, not just those at or above the threshold, because AP is
    // computed over all returned scores.
    eval.add(l, faces);
    // Only the drawing is limited to the threshold, so it shows what a plain listing would report.
    if (draw) {
      std::vector<ScoredBox> shown;
      for (const ScoredBox& b : faces)
        if (b.score >= threshold) shown.push_back(b);
      // img is moved in because it is not used after drawing.
      if (!write_drawing(*draw, l.path, std::move(img), shown, &l)) ++failed;
    }
  }
  const Evaluation e = eval.result();
  if (json) {
    nlohmann::ordered_json out = {{"images", e.images}, {"detections", e.detections}, {"threshold", threshold}};
    // These keys label ranges[0..3] by index r, while the text branch takes its names from
    // kHeightRanges[r]. Both outputs therefore rely on the same index order.
    const char* keys[4] = {"all", "64+", "32-64", "16-32"};
    for (int r = 0; r < 4; ++r)
      out["ranges"][keys[r]] = {{"ap", e.ranges[r].ap}, {"recall", e.ranges[r].recall}, {"faces", e.ranges[r].faces}};
    // A negative landmarkError means no face qualified for the measure; JSON shows null and the
    // text shows "n/a".
    out["landmark_error"] =
        e.landmarkError >= 0 ? nlohmann::ordered_json(e.landmarkError) : nlohmann::ordered_json(nullptr);
    out["landmark_faces"] = e.landmarkFaces;
    std::cout << out.dump() << "\n";
  } else {
    std::cout << "images " << e.images << ", detections " << e.detections << "\n";
    for (int r = 0; r < 4; ++r)
      std::cout << "AP@0.5 " << kHeightRanges[r].name << ": " << fixed(e.ranges[r].ap, 4) << "  recall@"
                << fixed(threshold, 2) << ": " << fixed(e.ranges[r].recall, 4) << " (" << e.ranges[r].found << "/"
                << e.ranges[r].faces << ")\n";
    std::cout << "landmark error (>= 32 px, median, of inter-ocular distance): "
              << (e.landmarkError >= 0 ? fixed(e.landmarkError, 4) : std::string("n/a")) << " over " << e.landmarkFaces
              << " faces\n";
  }
  return failed ? 1 : 0;
}

// Loads every picture before any timing, and returns 1 at the first one that cannot be read. Each
// row then comes from bench_size at the width and height held in one kBenchSizes entry.
int bench(const std::vector<std::string>& paths, int repeats) {
  std::vector<BgrImage> pictures;
  for (const std::string& path : paths) {
    BgrImage img;
    std::string error;
    if (!load_bgr(path, img, error)) {
      std::cerr << "tarn-detect: " << path << ": " << error << "\n";
      return 1;
    }
    pictures.push_back(std::move(img));
  }
  std::cout << pictures.size() << " pictures, each resized to the size and detected " << repeats
            << " times on one thread; medians per detection\n";
  std::cout << "size         cpu ms   wall ms  GFLOP/s (cpu)\n";
  for (const auto& s : kBenchSizes) {
    const BenchRow r = bench_size(pictures, s[0], s[1], repeats);
    // The field widths line up under the header printed just above.
    std::printf("%4dx%-5d %9.2f %9.2f %8.1f\n", r.width, r.height, r.cpuMs, r.wallMs, r.gflops);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Detects faces (box, five landmarks, score) in images."};
  app.footer(kEvalProtocol);
  std::vector<std::string> images;
  bool json = false;
  std::string size_text, labels_file;
  double budget = kDefaultBudget;
  // 0.45 is both the lowest score listed and the recall threshold of --eval.
  float threshold = 0.45f;
  auto* images_opt = app.add_option("IMAGE", images, "Images to analyse");
  app.add_flag("--json", json, "One JSON object per image per line (with --eval: the metrics as one object)");
  auto* size_opt = app.add_option("--size", size_text, "Analyse at exactly WxH pixels");
  auto* budget_opt =
      app.add_option("--budget", budget, "Pixel budget for the detection size, as the plugin (default 230400)")
          ->check(CLI::PositiveNumber);
  // Only one source of detection size may be given: an exact --size or a --budget.
  size_opt->excludes(budget_opt);
  app.add_option("--threshold", threshold, "Lowest score reported (and the recall threshold of --eval)")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 1.0));
  auto* eval_opt = app.add_option("--eval", labels_file, "Evaluate against a label file instead of listing faces");
  eval_opt->excludes(images_opt);
  std::string draw_out;
  app.add_option("--draw", draw_out,
                 "Also write each picture with its faces drawn in green (box, five landmarks, score): OUT is a .png "
                 "or .jpg file for one picture, else a folder; with --eval a folder that adds the labels in magenta "
                 "(ignore regions grey)");
  int bench_repeats = 0;
  auto* bench_opt = app.add_option("--bench", bench_repeats,
                                   "Time N detections of each IMAGE at each of the five detection sizes instead of "
                                   "listing faces (median processor time per detection)")
                        ->check(CLI::PositiveNumber);
  // With needs(images_opt), bench always has at least one path, and sizing never applies because
  // bench uses its own sizes.
  bench_opt->excludes(eval_opt)->excludes(size_opt)->excludes(budget_opt)->needs(images_opt);
  // On --help or a parse error, CLI11_PARSE returns CLI11's exit code from main.
  CLI11_PARSE(app, argc, argv);

  // The budget is copied even when --size is given; for_picture then never uses it.
  Sizing sizing;
  sizing.budget = budget;
  if (!size_text.empty()) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // sscanf returns 3 only when nothing follows the height. "640x360" yields 3; "640x360p" fills
    // extra and yields 4; "640*360" fails the 'x' test; "0x360" fails w < 1.
    if (std::sscanf(size_text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 1 ||
        h < 1) {
      std::cerr << "tarn-detect: --size wants WxH, for example 640x360\n";
      return 2;
    }
    sizing.fixedSize = {w, h};
  }
  // Benchmarking returns before the draw target is opened, so --draw has no effect there.
  if (bench_repeats > 0) return bench(images, bench_repeats);
  // With neither images nor --eval there is nothing to do: the help goes to stderr and the exit
  // code is 2.
  if (labels_file.empty() && images.empty()) {
    std::cerr << app.help();
    return 2;
  }
  DrawTarget draw;
  if (!draw_out.empty()) {
    std::string error;
    // The second argument says whether more than one picture may be drawn: true for evaluation or
    // for several images. The command's own help says that case needs a folder rather than a
    // single .png or .jpg.
    if (!open_draw_target(draw_out, !labels_file.empty() || images.size() > 1, draw, error)) {
      std::cerr << "tarn-detect: " << error << "\n";
      return 2;
    }
  }
  // A null draw pointer tells evaluate not to draw.
  if (!labels_file.empty()) return evaluate(labels_file, sizing, threshold, json, draw_out.empty() ? nullptr : &draw);

  int failed = 0;
  for (const std::string& path : images) {
    BgrImage img;
    std::string error;
    if (!load_bgr(path, img, error)) {
      std::cerr << "tarn-detect: " << path << ": " << error << "\n";
      ++failed;
      continue;
    }
    const DetectionSize size = sizing.for_picture(img);
    std::vector<ScoredBox> faces;
    // The threshold is applied here, so the text, the JSON and the drawing all show the same
    // faces.
    for (const ScoredBox& b : detect_in(img, size))
      if (b.score >= threshold) faces.push_back(b);
    if (json) {
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      for (const ScoredBox& b : faces) list.push_back(face_json(b));
      std::cout << nlohmann::ordered_json{{"image", path},
                                          {"width", img.width},
                                          {"height", img.height},
                                          {"faces", list}}
                       .dump()
                << "\n";
    } else {
      print_text(path, img, size, faces);
    }
    // A failed drawing counts towards exit code 1 but does not stop the remaining images.
    if (!draw_out.empty() && !write_drawing(draw, path, std::move(img), faces, nullptr)) ++failed;
  }
  return failed ? 1 : 0;
}
