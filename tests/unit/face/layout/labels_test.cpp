#include "face/layout/labels.h"

#include <gtest/gtest.h>

#include "face/layout/styles.h"

namespace face {
namespace {

FaceTrack centred_at(float cx, float cy, float confidence, int32_t id = 1) {
  FaceTrack t;
  t.id = id;
  t.box[0] = cx - 0.0625f, t.box[1] = cy - 0.0625f, t.box[2] = cx + 0.0625f, t.box[3] = cy + 0.0625f;
  t.confidence = confidence;
  return t;
}

TEST(LabelTexts, IdTagScoreAndCoordinates) {
  EXPECT_EQ(id_text(1, 87), "BD26 87");
  EXPECT_EQ(id_text(1, 99), "BD26 99");
  EXPECT_EQ(id_text(2, 5), "5B5D 05");
  EXPECT_EQ(id_text(3, 0), "F994 00");
  EXPECT_EQ(id_text(2000000000, 50).size(), 7u);  // the tag wraps to 16 bits
  EXPECT_EQ(xy_text(50, 50), "X:50 Y:50");
  EXPECT_EQ(xy_text(3, 0), "X:03 Y:00");
}

TEST(LabelNumbers, FromTheUnpaddedBoxClampedAndTruncated) {
  struct Case {
    float cx, cy, confidence;
    int32_t x, y, score;
  };
  const Case cases[] = {
      {0.5f, 0.5f, 0.873f, 50, 50, 87},    // centre of the picture
      {0.5f, 0.5f, 1.0f, 50, 50, 99},      // a full score still has two digits
      {0.999f, 0.25f, 0.5f, 99, 75, 50},   // 100 clamped to 99
      {0.0f, 1.2f, 0.999f, 0, 0, 99},      // above the top edge
      {-0.3f, -0.3f, 0.45f, 0, 99, 45},    // below and left of the picture
      {0.125f, 0.875f, 0.6f, 13, 13, 60},  // 12.5 rounds away from zero
  };
  for (const Case& c : cases) {
    LabelNumbers numbers;
    refresh_label_numbers(numbers, centred_at(c.cx, c.cy, c.confidence), 5.0);
    EXPECT_EQ(numbers.x, c.x) << c.cx << "," << c.cy;
    EXPECT_EQ(numbers.y, c.y) << c.cx << "," << c.cy;
    EXPECT_EQ(numbers.score, c.score) << c.confidence;
    EXPECT_EQ(numbers.time, 5.0);
  }
}

TEST(LabelNumbers, RefreshAtMostTenTimesASecond) {
  FaceTrack t = centred_at(0.5f, 0.5f, 0.873f);
  LabelNumbers numbers;
  refresh_label_numbers(numbers, t, 1.0);
  t.confidence = 0.5f;
  refresh_label_numbers(numbers, t, 1.09375);
  EXPECT_EQ(numbers.score, 87);
  EXPECT_EQ(numbers.time, 1.0);
  refresh_label_numbers(numbers, t, 1.125);
  EXPECT_EQ(numbers.score, 50);
  EXPECT_EQ(numbers.time, 1.125);
}

TEST(LabelNumbers, FollowTheTrackIdFromFrameToFrame) {
  LabelState state;
  const FaceTrack a = centred_at(0.5f, 0.5f, 0.873f, 1);
  FaceTrack b = centred_at(0.25f, 0.75f, 0.6f, 2);
  const FaceTrack* first[] = {&a, &b};
  update_label_numbers(state, first, 2, 1.0);
  EXPECT_EQ(state.numbers[1].x, 25);

  // a is gone, so b is drawn first; c is new. Within 0.1 s b keeps the numbers it had, c starts afresh.
  b.box[0] += 0.5f, b.box[2] += 0.5f;
  const FaceTrack c = centred_at(0.125f, 0.875f, 0.45f, 3);
  const FaceTrack* second[] = {&b, &c};
  update_label_numbers(state, second, 2, 1.05);
  EXPECT_EQ(state.numbers[0].trackId, 2);
  EXPECT_EQ(state.numbers[0].x, 25);
  EXPECT_EQ(state.numbers[0].time, 1.0);
  EXPECT_EQ(state.numbers[1].trackId, 3);
  EXPECT_EQ(state.numbers[1].x, 13);
  EXPECT_EQ(state.numbers[1].score, 45);
  EXPECT_EQ(state.numbers[1].time, 1.05);

  update_label_numbers(state, second, 2, 1.1);
  EXPECT_EQ(state.numbers[0].x, 75);
  EXPECT_EQ(state.numbers[1].time, 1.05);

  // Every face at once: each of 24 new tracks has its own numbers.
  std::vector<FaceTrack> many;
  for (int32_t i = 0; i < kMaxTracks; ++i) many.push_back(centred_at(0.01f * float(i), 0.5f, 0.5f, 10 + i));
  std::vector<const FaceTrack*> all;
  for (const FaceTrack& t : many) all.push_back(&t);
  update_label_numbers(state, all.data(), kMaxTracks, 2.0);
  for (int32_t i = 0; i < kMaxTracks; ++i) {
    EXPECT_EQ(state.numbers[size_t(i)].trackId, 10 + i);
    EXPECT_EQ(state.numbers[size_t(i)].x, i);
  }
}

TEST(Names, ParsedAtCommasBarsAndLineFeeds) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"Alice, Bob|Carol\n", {"Alice", "Bob", "Carol"}},
      {"", {}},
      {"  , |  \n\n,", {}},
      {"  Mary Ann  ", {"Mary Ann"}},
      {"a\tb\r\nc", {"a\tb\r", "c"}},  // only spaces are trimmed
      {"x,,y", {"x", "y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_names(c.text), c.names) << c.text;
}

TEST(Names, SlotsCycleThroughTheListAndSurviveChanges) {
  LabelState state;
  EXPECT_EQ(name_for(state, 7, "ID7"), "ID7");  // takes slot 0 while the list is empty
  update_names(state, "Alice, Bob|Carol");
  EXPECT_EQ(name_for(state, 8, "ID8"), "Bob");
  EXPECT_EQ(name_for(state, 9, "ID9"), "Carol");
  EXPECT_EQ(name_for(state, 10, "ID10"), "Alice");
  EXPECT_EQ(name_for(state, 7, "ID7"), "Alice");

  update_names(state, "Dan|Eve");
  EXPECT_EQ(name_for(state, 8, "ID8"), "Eve");
  EXPECT_EQ(name_for(state, 9, "ID9"), "Dan");
  EXPECT_EQ(state.nextNameSlot, 4);

  update_names(state, "");
  EXPECT_TRUE(state.names.empty());
  EXPECT_EQ(name_for(state, 9, "ID9"), "ID9");
}

TEST(Labels, ModeChoosesTheText) {
  const std::string id = "BD26 87", xy = "X:50 Y:50";
  EXPECT_EQ(choose_label(0, "Alice", id, xy), "BD26 87");
  EXPECT_EQ(choose_label(1, "Alice", id, xy), "Alice");
  EXPECT_EQ(choose_label(2, "Alice", id, xy), "Alice 87");
  EXPECT_EQ(choose_label(2, id, id, xy), "BD26 87 87");  // no names: the ID text stands in
  EXPECT_EQ(choose_label(3, "Alice", id, xy), "Alice X:50 Y:50");
  EXPECT_EQ(choose_label(4, "Alice", id, xy), "X:50 Y:50");
  EXPECT_EQ(choose_label(-1, "Alice", id, xy), "X:50 Y:50");
}

TEST(LabelFont, PixelFontIdLabelsStayInTheShader) {
  const float surveillance = style_index(Style::surveillance);
  const float card = style_index(Style::faceCard);
  const float circuit = style_index(Style::circuit);
  struct Case {
    float mode, font, style;
    int32_t catalogue;
    std::optional<int32_t> chosen;
  };
  const Case cases[] = {
      {0, 0, surveillance, 12, std::nullopt},  // ID + Score, pixel font
      {0, 0, card - 0.6f, 12, std::nullopt},
      {1, 0, surveillance, 12, 6},  // Names with the pixel font: Share Tech Mono stands in
      {4, 0, circuit, 12, 6},       // XY
      {0, 0, card, 12, 6},
      {0, 0, card - 0.5f, 12, 6},  // rounds to Face Card
      {0, 3, surveillance, 12, 3},
      {2, 3, card, 12, 3},
      {0, 40, surveillance, 12, 11},  // clamped to the catalogue
      {0, -2, card, 12, 6},
      {0, 0.5f, surveillance, 12, 1},  // halves round away from zero
      {1, 0, surveillance, 4, 3},      // a short catalogue offers its last entry
      {1, 0, surveillance, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(label_font_index(c.mode, c.font, c.style, c.catalogue), c.chosen)
        << "mode " << c.mode << " font " << c.font << " style " << c.style << " catalogue " << c.catalogue;
  }
}

}  // namespace
}  // namespace face
