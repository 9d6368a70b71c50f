/*
 * Walks a TrueType glyph's glyf data the way stb_truetype will, to find its largest coordinate,
 * vertex count and composite nesting height, and refuses data that is damaged or over the limits.
 * check_glyph_outline builds a fresh OutlineCheck for each call. glyph() fetches a glyph's bytes
 * through loca and hands them to simple or composite, and composite calls glyph() back one level
 * deeper for each component. Within that one call, done_ memoises finished glyphs so a reused
 * component is checked once, and open_ holds the composites still being expanded so a cycle is
 * refused.
 */
#include "text/glyph_outline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace text {
namespace {

constexpr uint16_t kOnCurve = 1, kXShort = 2, kYShort = 4, kRepeat = 8, kXSame = 16, kYSame = 32;
// Component flag bits; kMoreComponents is also composite's starting value, so its first record is
// always read.
constexpr uint16_t kArgsAreWords = 1, kArgsAreOffsets = 2, kHasScale = 8, kMoreComponents = 32, kHasXYScale = 64,
                   kHasTwoByTwo = 128;
// numberOfContours plus the four 16-bit bounds; any glyph with data must hold at least these.
constexpr size_t kGlyphHeaderBytes = 10;

class OutlineCheck {
 public:
  explicit OutlineCheck(const FaceTables& tables) : tables_(tables) {}

  // depth counts composite levels above this glyph, 0 for the glyph drawn. A memoised result is
  // reused only if its height still fits: a cached glyph of height 3 reached at depth 6 would nest
  // to 9 and fails.
  std::optional<GlyphOutline> glyph(uint32_t index, int depth) {
    if (depth > kMaxCompositeDepth) return std::nullopt;
    if (auto done = done_.find(index); done != done_.end()) {
      if (depth + done->second.height > kMaxCompositeDepth) return std::nullopt;
      return done->second;
    }
    std::optional<ByteRange> bytes = glyph_bytes(index);
    if (!bytes) return std::nullopt;
    // Starts as an empty outline, which is the result for a glyph with no data and for one with
    // zero contours.
    std::optional<GlyphOutline> outline = GlyphOutline{};
    if (!bytes->empty()) {
      const int16_t contours = bytes->s16(0);
      if (contours > 0) {
        outline = simple(*bytes, contours);
      } else if (contours < 0) {
        // A glyph that reaches itself through its components would never finish.
        if (!open_.insert(index).second) return std::nullopt;
        outline = composite(*bytes, depth);
        open_.erase(index);
      }
    }
    // Only successes are stored, so done_ never holds a glyph that failed.
    if (outline) done_[index] = *outline;
    return outline;
  }

 private:
  // The glyph's bytes from loca; an empty range for a glyph with no outline, nothing when loca
  // points outside glyf or the data cannot hold a glyph header.
  std::optional<ByteRange> glyph_bytes(uint32_t index) const {
    // Indices past the glyph count read as empty glyphs, not as damage.
    if (index >= tables_.glyphCount) return ByteRange{};
    uint64_t start, end;
    // Format 0 stores offsets halved in 16 bits, so a stored 0x1234 means byte 0x2468; format 1
    // stores 32-bit byte offsets. required_tables_usable checks loca holds glyphCount + 1 entries
    // of this size.
    if (tables_.head.u16(50) == 0) {
      start = 2 * uint64_t{tables_.loca.u16(2 * uint64_t{index})};
      end = 2 * uint64_t{tables_.loca.u16(2 * uint64_t{index} + 2)};
    } else {
      start = tables_.loca.u32(4 * uint64_t{index});
      end = tables_.loca.u32(4 * uint64_t{index} + 4);
    }
    if (start == end) return ByteRange{};
    // Equal offsets mean no outline; decreasing offsets or too few bytes for the header are
    // damage.
    if (end < start || end - start < kGlyphHeaderBytes) return std::nullopt;
    const ByteRange bytes = tables_.glyf.sub(start, end - start);
    if (bytes.empty()) return std::nullopt;
    return bytes;
  }

  // Reads in on-disk order: contour ends, instruction length and instructions, flags, all x
  // deltas, then all y deltas, with each read checked against the glyph's bytes.
  static std::optional<GlyphOutline> simple(ByteRange g, int contours) {
    uint64_t at = kGlyphHeaderBytes;
    // The contour ends plus the 16-bit instruction length after them.
    if (!g.has(at, 2 * uint64_t(contours) + 2)) return std::nullopt;
    int previous_end = -1, last_start = 0;
    for (int c = 0; c < contours; ++c) {
      const int end = g.u16(at + 2 * c);
      // Contours end in increasing order; stb_truetype relies on it to stay in its vertex list.
      if (end <= previous_end) return std::nullopt;
      last_start = previous_end + 1;
      previous_end = end;
    }
    // Ends 4, 9, 15 give 16 points, the last contour starting at point 10.
    const int points = previous_end + 1;
    at += 2 * uint64_t(contours);
    // Skips the instructions unread; the flag reads below check that bytes remain.
    at += 2 + uint64_t{g.u16(at)};

    std::vector<uint8_t> flags(points);
    for (int i = 0, repeat = 0; i < points; ++i) {
      if (repeat > 0) {
        flags[i] = flags[i - 1];
        --repeat;
        continue;
      }
      if (!g.has(at, 1)) return std::nullopt;
      flags[i] = g.u8(at++);
      // A repeat count copies this flag to that many following points: flag 0x09 then 3 covers
      // four points.
      if (flags[i] & kRepeat) {
        if (!g.has(at, 1)) return std::nullopt;
        repeat = g.u8(at++);
      }
    }
    // An off-curve point that starts the last contour alone makes stb_truetype read one point
    // past the glyph's list.
    if (last_start == points - 1 && !(flags[last_start] & kOnCurve)) return std::nullopt;

    GlyphOutline outline;
    for (const auto& [short_flag, same_flag] : {std::pair{kXShort, kXSame}, std::pair{kYShort, kYSame}}) {
      int32_t value = 0;
      for (int i = 0; i < points; ++i) {
        // A short delta is one byte whose sign comes from the same flag (set means positive).
        // Without short, the same flag repeats the previous value and reads nothing; otherwise a
        // signed 16-bit delta follows.
        if (flags[i] & short_flag) {
          if (!g.has(at, 1)) return std::nullopt;
          const int32_t delta = g.u8(at++);
          value += (flags[i] & same_flag) ? delta : -delta;
        } else if (!(flags[i] & same_flag)) {
          if (!g.has(at, 2)) return std::nullopt;
          value += g.s16(at);
          at += 2;
        }
        // Stored as 16 bits, as stb_truetype does.
        outline.extent = std::max(outline.extent, std::fabs(static_cast<double>(static_cast<int16_t>(value))));
      }
    }
    // Points plus two per contour: 16 points in 3 contours count 22. For a simple glyph the vertex
    // cap is applied by check_glyph_outline.
    outline.vertices = static_cast<uint64_t>(points) + 2 * static_cast<uint64_t>(contours);
    return outline;
  }

  std::optional<GlyphOutline> composite(ByteRange g, int depth) {
    GlyphOutline outline;
    uint64_t at = kGlyphHeaderBytes;
    uint16_t flags = kMoreComponents;
    for (int component = 0; flags & kMoreComponents; ++component) {
      // Fails at the 65th component or when a record's flags and child index do not fit.
      if (component == kMaxGlyphComponents || !g.has(at, 4)) return std::nullopt;
      flags = g.u16(at);
      const uint16_t child = g.u16(at + 2);
      at += 4;
      // Components placed by matching points are not supported by stb_truetype.
      if (!(flags & kArgsAreOffsets)) return std::nullopt;
      double dx, dy;
      if (flags & kArgsAreWords) {
        if (!g.has(at, 4)) return std::nullopt;
        dx = g.s16(at);
        dy = g.s16(at + 2);
        at += 4;
      } else {
        if (!g.has(at, 2)) return std::nullopt;
        dx = static_cast<int8_t>(g.u8(at));
        dy = static_cast<int8_t>(g.u8(at + 1));
        at += 2;
      }
      double a = 1, b = 0, c = 0, d = 1;
      // F2Dot14: 16384 is 1.0, so 8192 halves and -16384 mirrors.
      const auto f2dot14 = [&g](uint64_t p) { return g.s16(p) / 16384.0; };
      if (flags & kHasScale) {
        if (!g.has(at, 2)) return std::nullopt;
        a = d = f2dot14(at);
        at += 2;
      } else if (flags & kHasXYScale) {
        if (!g.has(at, 4)) return std::nullopt;
        a = f2dot14(at);
        d = f2dot14(at + 2);
        at += 4;
      } else if (flags & kHasTwoByTwo) {
        if (!g.has(at, 8)) return std::nullopt;
        a = f2dot14(at);
        b = f2dot14(at + 2);
        c = f2dot14(at + 4);
        d = f2dot14(at + 6);
        at += 8;
      }
      const std::optional<GlyphOutline> part = glyph(child, depth + 1);
      if (!part) return std::nullopt;
      // One more than the deepest child, counted even for children with no points.
      outline.height = std::max(outline.height, part->height + 1);
      if (part->vertices == 0) continue;
      // stb_truetype multiplies the transformed point by the length of each matrix column again.
      const double x_reach = std::hypot(a, b) * ((std::fabs(a) + std::fabs(c)) * part->extent + std::fabs(dx));
      const double y_reach = std::hypot(c, d) * ((std::fabs(b) + std::fabs(d)) * part->extent + std::fabs(dy));
      // With a = d = 0.5, no skew, child extent 2000 and dx 100, x reach is 0.5 × (0.5 × 2000 +
      // 100) = 550.
      if (std::max(x_reach, y_reach) > kMaxOutlineCoordinate) return std::nullopt;
      outline.extent = std::max({outline.extent, x_reach, y_reach});
      outline.vertices += part->vertices;
      // Checked after each component, so an oversized composite stops early.
      if (outline.vertices > kMaxGlyphVertices) return std::nullopt;
    }
    return outline;
  }

  const FaceTables& tables_;
  std::map<uint32_t, GlyphOutline> done_;
  std::set<uint32_t> open_;
};

}  // namespace

// Each call starts with an empty memo. The final test is the only vertex cap a simple glyph meets;
// composites are also capped as components add up.
std::optional<GlyphOutline> check_glyph_outline(const FaceTables& tables, uint32_t glyph) {
  std::optional<GlyphOutline> outline = OutlineCheck(tables).glyph(glyph, 0);
  if (outline && outline->vertices > kMaxGlyphVertices) return std::nullopt;
  return outline;
}

}  // namespace text
