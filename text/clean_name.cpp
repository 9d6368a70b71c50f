/*
 * Rewrites an untrusted name as one short line: each decoded code point is tested for space, then
 * for dropping, and whitespace runs become one pending space that is written only when a kept
 * character follows it.
 */
#include "text/clean_name.h"

#include <cstdint>
#include <vector>

#include "text/utf8.h"

namespace text {
namespace {

bool is_space(uint32_t c) {
  return c == '\t' || c == '\n' || c == 0x0B || c == 0x0C || c == '\r' || c == ' ' || c == 0x85 || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Zero-width joiners stay: some scripts and emoji need them, and they cannot reorder or break a line.
bool is_dropped(uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

}  // namespace

std::string clean_name(const std::string& name) {
  std::string out;
  size_t kept = 0;
  bool space_pending = false;
  for (const uint32_t c : decode_utf8(name)) {
    if (kept == kMaxNameCodePoints) break;
    if (is_space(c)) {
      // A run before any kept character leaves nothing pending, so leading whitespace vanishes.
      space_pending = kept > 0;
      continue;
    }
    if (is_dropped(c)) continue;
    if (space_pending) {
      out += ' ';
      space_pending = false;
      // The pending space counts toward the cap, and if it fills the cap the loop ends on that
      // space, which the final pop removes.
      if (++kept == kMaxNameCodePoints) break;
    }
    append_utf8(out, c);
    ++kept;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace text
