#include "text/cff_glyph.h"

#include <algorithm>
#include <cmath>

namespace text {
namespace {

// Type 2 operators as stb_truetype knows them; the escaped (12 x) ones are the flex forms.
enum : uint8_t {
  kHstem = 0x01,
  kVstem = 0x03,
  kVmoveto = 0x04,
  kRlineto = 0x05,
  kHlineto = 0x06,
  kVlineto = 0x07,
  kRrcurveto = 0x08,
  kCallsubr = 0x0A,
  kReturn = 0x0B,
  kEscape = 0x0C,
  kEndchar = 0x0E,
  kHstemhm = 0x12,
  kHintmask = 0x13,
  kCntrmask = 0x14,
  kRmoveto = 0x15,
  kHmoveto = 0x16,
  kVstemhm = 0x17,
  kRcurveline = 0x18,
  kRlinecurve = 0x19,
  kVvcurveto = 0x1A,
  kHhcurveto = 0x1B,
  kShortInt = 0x1C,
  kCallgsubr = 0x1D,
  kVhcurveto = 0x1E,
  kHvcurveto = 0x1F,
  kFixed = 0xFF,
};
enum : uint8_t { kHflex = 0x22, kFlex = 0x23, kHflex1 = 0x24, kFlex1 = 0x25 };

// stb_truetype's argument stack.
constexpr int kMaxStack = 48;

// Where a charstring or subroutine is being read.
struct Cursor {
  ByteRange bytes;
  uint64_t at = 0;
};

// The subroutine a call reaches, after the bias that depends on the INDEX's size; empty when
// there is none.
ByteRange subroutine(const CffIndex& subrs, int number) {
  const int bias = subrs.count >= 33900 ? 32768 : subrs.count >= 1240 ? 1131 : 107;
  const int index = number + bias;
  if (index < 0) return {};
  return subrs.item(static_cast<uint32_t>(index));
}

// The pen and point bookkeeping of stb_truetype's charstring context, with its float arithmetic,
// checking every point it would convert and store.
class Pen {
 public:
  bool move(float dx, float dy) {
    if (!close()) return false;
    firstX_ = x_ = x_ + dx;
    firstY_ = y_ = y_ + dy;
    return vertex({x_, y_});
  }
  bool line(float dx, float dy) {
    const float x0 = x_, y0 = y_;
    x_ += dx;
    y_ += dy;
    measure({x0, y0, x_, y_});
    return vertex({x_, y_});
  }
  bool curve(float dx1, float dy1, float dx2, float dy2, float dx3, float dy3) {
    const float x0 = x_, y0 = y_;
    const float cx1 = x_ + dx1, cy1 = y_ + dy1;
    const float cx2 = cx1 + dx2, cy2 = cy1 + dy2;
    x_ = cx2 + dx3;
    y_ = cy2 + dy3;
    measure({x0, y0, cx1, cy1, cx2, cy2, x_, y_});
    return vertex({x_, y_, cx1, cy1, cx2, cy2});
  }
  // A contour left open is closed with a line back to its start.
  bool close() {
    if (firstX_ == x_ && firstY_ == y_) return true;
    measure({x_, y_, firstX_, firstY_});
    return vertex({firstX_, firstY_});
  }

  GlyphOutline outline() const { return {extent_, vertices_, 0, length_}; }

 private:
  bool vertex(std::initializer_list<float> coordinates) {
    for (float c : coordinates) {
      // Converted to int, then stored as a 16-bit integer.
      if (!(std::fabs(c) <= kMaxOutlineCoordinate)) return false;
      extent_ = std::max(extent_, static_cast<double>(std::fabs(c)));
    }
    return ++vertices_ <= kMaxGlyphVertices;
  }
  // Adds the length of the path through the points (x, y pairs).
  void measure(std::initializer_list<float> points) {
    const float* p = points.begin();
    for (size_t k = 2; k + 1 < points.size(); k += 2) {
      length_ += std::hypot(double{p[k]} - p[k - 2], double{p[k + 1]} - p[k - 1]);
    }
  }

  float x_ = 0, y_ = 0, firstX_ = 0, firstY_ = 0;
  double extent_ = 0.0, length_ = 0.0;
  uint64_t vertices_ = 0;
};

class CharstringCheck {
 public:
  CharstringCheck(const CffOutlines& cff, uint32_t glyph)
      : global_(cff.globalSubrs), local_(cff.local_subrs_of(glyph)), cursor_{cff.charstrings.item(glyph)} {}

  std::optional<GlyphOutline> run() {
    for (uint64_t steps = 0; cursor_.at < cursor_.bytes.size; ++steps) {
      if (steps == kMaxCharstringSteps) return std::nullopt;
      const uint8_t op = cursor_.bytes.u8(cursor_.at++);
      // Operators use up the stack; numbers and subroutine calls and returns keep it.
      bool clear = true;
      switch (op) {
        case kHintmask:
        case kCntrmask: {
          // Stems given just before the first mask are vertical stems without their operator.
          if (inHeader_) maskBits_ += sp_ / 2;
          inHeader_ = false;
          const uint64_t mask_bytes = (maskBits_ + 7) / 8;
          if (!cursor_.bytes.has(cursor_.at, mask_bytes)) return std::nullopt;
          cursor_.at += mask_bytes;
          break;
        }
        case kHstem:
        case kVstem:
        case kHstemhm:
        case kVstemhm: maskBits_ += sp_ / 2; break;
        case kRmoveto:
          inHeader_ = false;
          if (sp_ < 2 || !pen_.move(s_[sp_ - 2], s_[sp_ - 1])) return std::nullopt;
          break;
        case kVmoveto:
          inHeader_ = false;
          if (sp_ < 1 || !pen_.move(0, s_[sp_ - 1])) return std::nullopt;
          break;
        case kHmoveto:
          inHeader_ = false;
          if (sp_ < 1 || !pen_.move(s_[sp_ - 1], 0)) return std::nullopt;
          break;
        case kRlineto:
          if (sp_ < 2) return std::nullopt;
          for (int i = 0; i + 1 < sp_; i += 2) {
            if (!pen_.line(s_[i], s_[i + 1])) return std::nullopt;
          }
          break;
        case kHlineto:
        case kVlineto: {
          if (sp_ < 1) return std::nullopt;
          bool horizontal = op == kHlineto;
          for (int i = 0; i < sp_; ++i, horizontal = !horizontal) {
            if (!(horizontal ? pen_.line(s_[i], 0) : pen_.line(0, s_[i]))) return std::nullopt;
          }
          break;
        }
        case kVhcurveto:
        case kHvcurveto: {
          if (sp_ < 4) return std::nullopt;
          bool vertical = op == kVhcurveto;
          for (int i = 0; i + 3 < sp_; i += 4, vertical = !vertical) {
            // The fifth of the last four-number group is the otherwise flat coordinate.
            const float last = sp_ - i == 5 ? s_[i + 4] : 0.0f;
            if (!(vertical ? pen_.curve(0, s_[i], s_[i + 1], s_[i + 2], s_[i + 3], last)
                           : pen_.curve(s_[i], 0, s_[i + 1], s_[i + 2], last, s_[i + 3]))) {
              return std::nullopt;
            }
          }
          break;
        }
        case kRrcurveto:
          if (sp_ < 6) return std::nullopt;
          for (int i = 0; i + 5 < sp_; i += 6) {
            if (!curve(i)) return std::nullopt;
          }
          break;
        case kRcurveline: {
          if (sp_ < 8) return std::nullopt;
          int i = 0;
          for (; i + 5 < sp_ - 2; i += 6) {
            if (!curve(i)) return std::nullopt;
          }
          if (i + 1 >= sp_ || !pen_.line(s_[i], s_[i + 1])) return std::nullopt;
          break;
        }
        case kRlinecurve: {
          if (sp_ < 8) return std::nullopt;
          int i = 0;
          for (; i + 1 < sp_ - 6; i += 2) {
            if (!pen_.line(s_[i], s_[i + 1])) return std::nullopt;
          }
          if (i + 5 >= sp_ || !curve(i)) return std::nullopt;
          break;
        }
        case kVvcurveto:
        case kHhcurveto: {
          if (sp_ < 4) return std::nullopt;
          int i = 0;
          // An odd count leads with the first curve's otherwise flat coordinate.
          float lead = 0.0f;
          if (sp_ & 1) lead = s_[i++];
          for (; i + 3 < sp_; i += 4, lead = 0.0f) {
            if (!(op == kHhcurveto ? pen_.curve(s_[i], lead, s_[i + 1], s_[i + 2], s_[i + 3], 0.0f)
                                   : pen_.curve(lead, s_[i], s_[i + 1], s_[i + 2], 0.0f, s_[i + 3]))) {
              return std::nullopt;
            }
          }
          break;
        }
        case kCallsubr:
        case kCallgsubr: {
          if (sp_ < 1 || depth_ >= kMaxSubrDepth) return std::nullopt;
          const int number = static_cast<int>(s_[--sp_]);
          const ByteRange body = subroutine(op == kCallsubr ? local_ : global_, number);
          // stb_truetype takes an empty subroutine for a missing one.
          if (body.size == 0) return std::nullopt;
          calls_[depth_++] = cursor_;
          cursor_ = {body, 0};
          clear = false;
          break;
        }
        case kReturn:
          if (depth_ == 0) return std::nullopt;
          cursor_ = calls_[--depth_];
          clear = false;
          break;
        case kEndchar:
          // Its accented-character (seac) form is not drawn by stb_truetype either.
          if (!pen_.close()) return std::nullopt;
          return pen_.outline();
        case kEscape:
          if (!cursor_.bytes.has(cursor_.at, 1) || !flex(cursor_.bytes.u8(cursor_.at++))) return std::nullopt;
          break;
        default:
          if (!push(op)) return std::nullopt;
          clear = false;
          break;
      }
      if (clear) sp_ = 0;
    }
    // The charstring or a subroutine ended without endchar or return.
    return std::nullopt;
  }

 private:
  bool curve(int i) { return pen_.curve(s_[i], s_[i + 1], s_[i + 2], s_[i + 3], s_[i + 4], s_[i + 5]); }

  bool flex(uint8_t op) {
    const float* s = s_;
    switch (op) {
      case kHflex:
        return sp_ >= 7 && pen_.curve(s[0], 0, s[1], s[2], s[3], 0) && pen_.curve(s[4], 0, s[5], -s[2], s[6], 0);
      case kFlex: return sp_ >= 13 && curve(0) && curve(6);
      case kHflex1:
        return sp_ >= 9 && pen_.curve(s[0], s[1], s[2], s[3], s[4], 0) &&
               pen_.curve(s[5], 0, s[6], s[7], s[8], -(s[1] + s[3] + s[7]));
      case kFlex1: {
        if (sp_ < 11) return false;
        // The last point returns to the start's level along the flatter direction.
        const float dx = s[0] + s[2] + s[4] + s[6] + s[8];
        const float dy = s[1] + s[3] + s[5] + s[7] + s[9];
        float dx6 = s[10], dy6 = s[10];
        if (std::fabs(dx) > std::fabs(dy)) {
          dy6 = -dy;
        } else {
          dx6 = -dx;
        }
        return curve(0) && pen_.curve(s[6], s[7], s[8], s[9], dx6, dy6);
      }
      default: return false;
    }
  }

  // A number onto the stack, decoded as stb_truetype does.
  bool push(uint8_t b0) {
    // The remaining codes below 32 are reserved operators.
    if (b0 < 32 && b0 != kShortInt) return false;
    const ByteRange& bytes = cursor_.bytes;
    uint64_t& at = cursor_.at;
    float value;
    if (b0 == kFixed) {
      if (!bytes.has(at, 4)) return false;
      value = static_cast<float>(static_cast<int32_t>(bytes.u32(at))) / 0x10000;
      at += 4;
    } else if (b0 == kShortInt) {
      if (!bytes.has(at, 2)) return false;
      value = bytes.s16(at);
      at += 2;
    } else if (b0 <= 246) {
      value = static_cast<float>(b0 - 139);
    } else {
      if (!bytes.has(at, 1)) return false;
      const int high = (b0 <= 250 ? b0 - 247 : b0 - 251) * 256 + bytes.u8(at++) + 108;
      value = static_cast<float>(b0 <= 250 ? high : -high);
    }
    if (sp_ >= kMaxStack) return false;
    s_[sp_++] = value;
    return true;
  }

  const CffIndex& global_;
  const CffIndex& local_;
  Cursor cursor_;
  Cursor calls_[kMaxSubrDepth];
  int depth_ = 0;
  float s_[kMaxStack] = {};
  int sp_ = 0;
  bool inHeader_ = true;
  uint64_t maskBits_ = 0;
  Pen pen_;
};

}  // namespace

std::optional<GlyphOutline> check_cff_glyph(const CffOutlines& cff, uint32_t glyph) {
  if (glyph >= cff.charstrings.count) return std::nullopt;
  return CharstringCheck(cff, glyph).run();
}

}  // namespace text
