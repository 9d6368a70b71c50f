/*
 * Builds the label texts for tracked faces and keeps their state across frames. An ID tag comes
 * from the track id and the score, and the coordinate and score numbers refresh at most every 0.1
 * s and follow a track by its id from frame to frame. Names come from the `Names` text, and each
 * id gets one slot in order of first request. choose_label and label_font_index then pick the text
 * and the catalogue font. name_for reads whatever list update_names last parsed.
 */
#include "face/layout/labels.h"

#include <algorithm>
#include <cstdio>

#include "face/layout/styles.h"
#include "platform/rounding.h"

namespace face {

using platform::rnd;

namespace {

constexpr int32_t kPixelFontStandIn = 6;

}  // namespace

std::string id_text(int32_t id, int32_t score) {
  // The multiply and add wrap in uint32_t and the mask keeps 16 bits, so "%04X" always prints
  // exactly four hex digits; id 0 gives 7919 and, with score 42, the text "1EEF 42".
  const uint32_t tag = (uint32_t(id) * 40503u + 7919u) & 0xFFFFu;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04X %02d", unsigned(tag), int(score));
  return buf;
}

std::string xy_text(int32_t x, int32_t y) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "X:%02d Y:%02d", int(x), int(y));
  return buf;
}

void refresh_label_numbers(LabelNumbers& numbers, const FaceTrack& t, double now) {
  // A time of -1, the default, means never set, so the first call always refreshes.
  if (!(numbers.time < 0.0 || now - numbers.time >= 0.1)) return;
  // The box's centre as a percentage of the frame: x from 0.2 to 0.4 gives 30. The y line flips
  // the axis, so y from 0.6 to 0.8 gives 100 - 70 = 30 from the top.
  numbers.x = std::clamp(rnd((t.box[0] + t.box[2]) * 50.0f), 0, 99);
  numbers.y = std::clamp(rnd(100.0f - (t.box[1] + t.box[3]) * 50.0f), 0, 99);
  // The cast truncates: a confidence of 0.987 gives 98, and 1.0 is capped at 99.
  numbers.score = std::min(static_cast<int32_t>(t.confidence * 100.0f), 99);
  numbers.time = now;
}

void update_label_numbers(LabelState& state, const FaceTrack* const* drawn, int32_t count, double now) {
  // Entries from count on stay default (unused), which drops tracks not drawn this frame.
  std::array<LabelNumbers, kMaxTracks> kept;
  for (int32_t j = 0; j < count; ++j) {
    const int32_t id = drawn[j]->id;
    for (const LabelNumbers& last : state.numbers) {
      // Copying the old entry carries over its refresh time, so the 0.1 s interval holds across
      // frames.
      if (last.used && last.trackId == id) kept[j] = last;
    }
    kept[j].used = true;
    kept[j].trackId = id;
    refresh_label_numbers(kept[j], *drawn[j], now);
  }
  state.numbers = kept;
}

std::vector<std::string> parse_names(const std::string& text) {
  std::vector<std::string> names;
  std::string item;
  // The appended comma flushes the last item.
  for (char c : text + ",") {
    if (c != ',' && c != '|' && c != '\n') {
      item += c;
      continue;
    }
    const size_t first = item.find_first_not_of(' ');
    // Only spaces are trimmed, and an item of nothing but spaces is skipped.
    if (first != std::string::npos) names.push_back(item.substr(first, item.find_last_not_of(' ') - first + 1));
    item.clear();
  }
  return names;
}

void update_names(LabelState& state, const std::string& text) {
  if (text == state.namesText) return;
  state.namesText = text;
  state.names = parse_names(text);
}

std::string name_for(LabelState& state, int32_t id, const std::string& fallback) {
  auto it = state.nameSlots.find(id);
  // The slot is taken even while the list is empty, so an id keeps the same name once names
  // arrive.
  if (it == state.nameSlots.end()) it = state.nameSlots.emplace(id, state.nextNameSlot++).first;
  if (state.names.empty()) return fallback;
  // Names cycle: slot 5 with three names gives names[2].
  return state.names[size_t(it->second) % state.names.size()];
}

std::string choose_label(int32_t mode, const std::string& name, const std::string& id, const std::string& xy) {
  switch (mode) {
    case 0: return id;
    case 1: return name;
    // Skipping five characters drops id_text's four-digit tag and its space, leaving the score:
    // "1EEF 42" gives "42".
    case 2: return name + " " + id.substr(std::min<size_t>(5, id.size()));
    case 3: return name + " " + xy;
    default: return xy;
  }
}

std::optional<int32_t> label_font_index(float label_mode, float font, float style, int32_t catalogue_size) {
  if (catalogue_size <= 0) return std::nullopt;
  const int32_t index = std::clamp(rnd(font), 0, catalogue_size - 1);
  const int32_t stand_in = std::min(catalogue_size - 1, kPixelFontStandIn);
  // Catalogue of 10: font 0 with mode 1 gives 6; font 3 gives 3; font 0 with mode 0 goes on to the
  // style check.
  if (rnd(label_mode) != 0 || index != 0) return index == 0 ? stand_in : index;
  if (rnd(style) == style_index(Style::faceCard)) return stand_in;
  return std::nullopt;
}

}  // namespace face
