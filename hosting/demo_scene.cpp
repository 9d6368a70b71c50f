#include "hosting/demo_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace hosting {

namespace {

constexpr int kBoardWidth = 2400, kBoardHeight = 1350;
constexpr int kBorder = 6;
constexpr double kPi = 3.14159265358979323846;

struct Placement {
  int centreX, centreY;
  double scale;
};
// Several sizes of the same face, so the effect meets large and small ones.
constexpr std::array<Placement, kDemoPlacements> kPlacements = {
    {{560, 720, 1.1}, {1220, 400, 0.7}, {1180, 1040, 0.5}, {1820, 760, 0.85}, {2150, 260, 0.4}, {1700, 1170, 0.35}}};

// Bilinear sample of channel c at (x, y) in pixel units, clamped to the edges.
double sample(const Frame& image, double x, double y, int c) {
  x = std::clamp(x - 0.5, 0.0, image.width - 1.0);
  y = std::clamp(y - 0.5, 0.0, image.height - 1.0);
  const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
  const double fx = x - x0, fy = y - y0;
  auto at = [&](int px, int py) { return image.rgba[(static_cast<size_t>(py) * image.width + px) * 4 + c]; };
  return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
}

void fill_background(Frame& board) {
  for (int y = 0; y < board.height; ++y) {
    const double t = static_cast<double>(y) / (board.height - 1);
    const uint8_t rgb[3] = {static_cast<uint8_t>(28 + 64 * t), static_cast<uint8_t>(36 + 38 * t),
                            static_cast<uint8_t>(58 + 12 * t)};
    for (int x = 0; x < board.width; ++x) {
      uint8_t* p = &board.rgba[(static_cast<size_t>(y) * board.width + x) * 4];
      p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
    }
  }
}

// Where the photo is drawn at one placement: its top-left board pixel and drawn size.
struct PhotoPlace {
  int left, top, width, height;
  double scale;
};

PhotoPlace photo_place(const Placement& at, int photo_width, int photo_height) {
  const int w = static_cast<int>(std::lround(photo_width * at.scale));
  const int h = static_cast<int>(std::lround(photo_height * at.scale));
  return {at.centreX - w / 2, at.centreY - h / 2, w, h, at.scale};
}

// Draws the photo scaled into the board with a white border; shrinking averages several
// samples per pixel so small copies do not alias. What would fall off the board (a photograph
// larger than the astronaut) is left out.
void place(Frame& board, const Frame& photo, const Placement& at) {
  const PhotoPlace p = photo_place(at, photo.width, photo.height);
  const int taps = static_cast<int>(std::ceil(1.0 / p.scale));
  for (int y = std::max(p.top - kBorder, 0); y < std::min(p.top + p.height + kBorder, board.height); ++y) {
    for (int x = std::max(p.left - kBorder, 0); x < std::min(p.left + p.width + kBorder, board.width); ++x) {
      uint8_t* px = &board.rgba[(static_cast<size_t>(y) * board.width + x) * 4];
      if (x < p.left || y < p.top || x >= p.left + p.width || y >= p.top + p.height) {
        px[0] = px[1] = px[2] = 240;
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        double sum = 0.0;
        for (int j = 0; j < taps; ++j) {
          for (int i = 0; i < taps; ++i) {
            sum +=
                sample(photo, (x - p.left + (i + 0.5) / taps) / p.scale, (y - p.top + (j + 0.5) / taps) / p.scale, c);
          }
        }
        px[c] = static_cast<uint8_t>(std::lround(sum / (taps * taps)));
      }
    }
  }
}

class DemoScene : public FrameSource {
 public:
  DemoScene(Frame board, int width, int height, int frames, double fps)
      : board_(std::move(board)), width_(width), height_(height), frames_(frames), fps_(fps) {}

  bool next(Frame& frame) override {
    if (index_ == frames_) return false;
    const DemoView view = demo_view(width_, height_, fps_, index_++);
    render_view(view.left, view.top, view.step, frame);
    return true;
  }
  int default_frame_count() const override { return frames_; }
  double frame_rate() const override { return fps_; }

 private:
  // Bilinear resampling of the board with fixed-point weights; the mapping is separable, so the
  // taps of each column and row are computed once per frame.
  void render_view(double left, double top, double step, Frame& frame) const {
    frame.width = width_;
    frame.height = height_;
    frame.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    struct Tap {
      int i0, i1, w1;
    };
    auto taps = [step](int count, double origin, int limit) {
      std::vector<Tap> out(count);
      for (int i = 0; i < count; ++i) {
        const double v = std::clamp(origin + (i + 0.5) * step - 0.5, 0.0, limit - 1.0);
        const int i0 = static_cast<int>(v);
        out[i] = {i0, std::min(i0 + 1, limit - 1), static_cast<int>((v - i0) * 256)};
      }
      return out;
    };
    const std::vector<Tap> cols = taps(width_, left, kBoardWidth), rows = taps(height_, top, kBoardHeight);
    for (int y = 0; y < height_; ++y) {
      const uint8_t* r0 = &board_.rgba[static_cast<size_t>(rows[y].i0) * kBoardWidth * 4];
      const uint8_t* r1 = &board_.rgba[static_cast<size_t>(rows[y].i1) * kBoardWidth * 4];
      const int wy = rows[y].w1;
      uint8_t* out = &frame.rgba[static_cast<size_t>(y) * width_ * 4];
      for (int x = 0; x < width_; ++x) {
        const Tap& t = cols[x];
        for (int c = 0; c < 4; ++c) {
          const int top_mix = r0[t.i0 * 4 + c] * (256 - t.w1) + r0[t.i1 * 4 + c] * t.w1;
          const int bottom_mix = r1[t.i0 * 4 + c] * (256 - t.w1) + r1[t.i1 * 4 + c] * t.w1;
          out[x * 4 + c] = static_cast<uint8_t>((top_mix * (256 - wy) + bottom_mix * wy + (1 << 15)) >> 16);
        }
      }
    }
  }

  Frame board_;
  int width_, height_, frames_;
  double fps_;
  int index_ = 0;
};

}  // namespace

std::unique_ptr<FrameSource> open_demo_scene(int width, int height, int frames, double fps) {
  Frame photo;
  try {
    photo = read_image(kDemoPhoto);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string(error.what()) + " (the demo needs python3-skimage)");
  }
  return open_demo_scene(photo, width, height, frames, fps);
}

std::unique_ptr<FrameSource> open_demo_scene(const Frame& photo, int width, int height, int frames, double fps) {
  Frame board;
  board.width = kBoardWidth;
  board.height = kBoardHeight;
  board.rgba.resize(static_cast<size_t>(kBoardWidth) * kBoardHeight * 4);
  fill_background(board);
  for (const Placement& at : kPlacements) place(board, photo, at);
  return std::make_unique<DemoScene>(std::move(board), width, height, frames, fps);
}

DemoView demo_view(int width, int height, double fps, int index) {
  const double s = index / fps;
  // One slow sweep across the board while zooming in and out; every term is smooth and periodic.
  double view_w = 1300.0 - 400.0 * std::sin(2 * kPi * s * 0.15);
  double view_h = view_w * height / width;
  if (view_h > kBoardHeight) {
    view_w *= kBoardHeight / view_h;
    view_h = kBoardHeight;
  }
  const double left = (kBoardWidth - view_w) * (0.5 - 0.5 * std::cos(2 * kPi * s * 0.1));
  const double top = (kBoardHeight - view_h) * (0.5 + 0.4 * std::sin(2 * kPi * s * 0.2 + 0.5));
  return {left, top, view_w / width};
}

PixelBox demo_frame_box(const DemoView& view, int placement, int photo_width, int photo_height, const PixelBox& box) {
  const PhotoPlace p = photo_place(kPlacements.at(placement), photo_width, photo_height);
  // Photo, board and frame coordinates are each continuous with pixel i covering [i, i + 1), as
  // the drawing samples them: photo -> board scales about the drawn copy's corner, board -> frame
  // about the view's.
  auto frame_x = [&](double x) { return (p.left + x * p.scale - view.left) / view.step; };
  auto frame_y = [&](double y) { return (p.top + y * p.scale - view.top) / view.step; };
  return {frame_x(box.x0), frame_y(box.y0), frame_x(box.x1), frame_y(box.y1)};
}

}  // namespace hosting
