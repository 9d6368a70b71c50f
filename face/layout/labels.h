// Label texts of the faces: ID and score, coordinates, names from the `Names` list.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "face/tracking/face_tracker.h"

namespace face {

// "%04X %02d": a 16-bit tag derived from the id, then the label score.
std::string id_text(int32_t id, int32_t score);
// "X:%02d Y:%02d".
std::string xy_text(int32_t x, int32_t y);

// The numbers a drawn track's label shows; -1 until first set.
struct LabelNumbers {
  bool used = false;
  int32_t trackId = 0;
  int32_t x = -1, y = -1, score = -1;
  double time = -1.0;  // steady-clock seconds of the last refresh
};

// Refreshes the numbers from the track's smoothed box and confidence when they were never set or are
// at least 0.1 s old at `now` (steady-clock seconds), so label digits change at most ten times a
// second. x and y are percentages of the picture (y from the top), clamped to 0..99; the score is the
// confidence in percent, truncated, at most 99.
void refresh_label_numbers(LabelNumbers& numbers, const FaceTrack& track, double now);

// Items separated by commas, vertical bars or line feeds, trimmed of spaces; empty items vanish.
std::vector<std::string> parse_names(const std::string& text);

struct LabelState {
  std::vector<std::string> names;
  std::string namesText;  // the `Names` text `names` was parsed from
  // A track id keeps its slot for the life of the instance, even when `Names` changes.
  std::map<int32_t, int32_t> nameSlots;
  int32_t nextNameSlot = 0;
  std::map<int32_t, float> cardOffsets;  // smoothed Face Card offset per track id
  // Entry j: the label numbers of the j-th track drawn in the last frame.
  std::array<LabelNumbers, kMaxTracks> numbers;
};

// The label numbers of this frame's drawn tracks (at most kMaxTracks), entry j for drawn[j], each
// refreshed at `now`: a track keeps its numbers from the frame before, found by its id; a track
// drawn for the first time starts afresh; tracks no longer drawn are forgotten.
void update_label_numbers(LabelState& state, const FaceTrack* const* drawn, int32_t count, double now);

// Re-parses the names list when `text` differs from the text it came from.
void update_names(LabelState& state, const std::string& text);

// The name of a track id: its slot's entry of the names list (cycling), or `fallback` while the list
// is empty. A new id takes the next slot either way.
std::string name_for(LabelState& state, int32_t id, const std::string& fallback);

// The label `Label_Mode` (already rounded) picks: 0 ID text, 1 name, 2 name and score, 3 name and XY,
// anything else XY.
std::string choose_label(int32_t mode, const std::string& name, const std::string& id, const std::string& xy);

// Catalogue entry the labels are rendered with, or nothing when the shader draws its own glyphs (the
// pixel font with the ID label outside the Face Card style). Entry 0, the pixel font, stands in as
// entry 6 (or the last one of a shorter catalogue). Inputs are the raw parameter values.
std::optional<int32_t> label_font_index(float label_mode, float font, float style, int32_t catalogue_size);

}  // namespace face
