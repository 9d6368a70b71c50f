#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/support/font_fixtures.h"
#include "text/font_names.h"

namespace {

using text_test::Bytes;
using text_test::mac_name;
using text_test::NameRecord;
using text_test::unicode_name;
using text_test::windows_name;

text::FaceNames names_of(const Bytes& table) { return text::read_face_names(table.data(), table.size()); }
text::FaceNames names_of(const std::vector<NameRecord>& records) { return names_of(text_test::name_table(records)); }

TEST(FaceNames, WindowsUsEnglishBeatsUnicodeAndOtherLanguagesWhichBeatMacintosh) {
  const NameRecord us = windows_name(1, u"Winner");
  const NameRecord german = windows_name(1, u"Deutsch", 0x0407);
  const NameRecord unicode = unicode_name(1, u"Unicode");
  const NameRecord mac = mac_name(1, "Mac");
  // Every order of the four records gives the same answer.
  std::vector<NameRecord> records = {mac, unicode, german, us};
  std::sort(records.begin(), records.end(),
            [](const NameRecord& a, const NameRecord& b) { return a.string < b.string; });
  do {
    EXPECT_EQ(names_of(records).family, "Winner");
  } while (std::next_permutation(records.begin(), records.end(),
                                 [](const NameRecord& a, const NameRecord& b) { return a.string < b.string; }));

  EXPECT_EQ(names_of({mac, unicode}).family, "Unicode");
  EXPECT_EQ(names_of({unicode, mac}).family, "Unicode");
  // Equal priority: the first record wins.
  EXPECT_EQ(names_of({german, unicode}).family, "Deutsch");
  EXPECT_EQ(names_of({unicode, german}).family, "Unicode");
}

TEST(FaceNames, TypographicNamesWinOverLegacyOnesWhenPresent) {
  const auto names = names_of({windows_name(1, u"Legacy Bold"), windows_name(2, u"Regular"),
                               windows_name(16, u"Family"), windows_name(17, u"Bold")});
  EXPECT_EQ(names.family, "Family");
  EXPECT_EQ(names.style, "Bold");
  const auto legacy = names_of({windows_name(1, u"Legacy"), windows_name(2, u"Italic"), windows_name(16, u"")});
  EXPECT_EQ(legacy.family, "Legacy");
  EXPECT_EQ(legacy.style, "Italic");
}

TEST(FaceNames, DecodesUtf16PairsAndMacintoshRoman) {
  const std::pair<std::u16string, const char*> utf16[] = {
      {u"Caf\u00E9 \u20AC", "Caf\xC3\xA9 \xE2\x82\xAC"},
      // A valid pair is one four-byte sequence.
      {u"A\U0001F600B", "A\xF0\x9F\x98\x80" "B"},
      // Unpaired halves, and a pair in the wrong order, are U+FFFD each.
      {u"A\xD83D" "B", "A\xEF\xBF\xBD" "B"},
      {u"A\xDE00", "A\xEF\xBF\xBD"},
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {u"\xD83D", "\xEF\xBF\xBD"},
  };
  for (const auto& [name, expected] : utf16) {
    EXPECT_EQ(names_of({windows_name(1, name)}).family, expected);
    EXPECT_EQ(names_of({unicode_name(1, name)}).family, expected);
  }
  // A high half whose low half is cut off by the record's odd length.
  NameRecord cut = windows_name(1, u"\U0001F600");
  cut.string.pop_back();
  EXPECT_EQ(names_of({cut}).family, "\xEF\xBF\xBD");

  EXPECT_EQ(names_of({mac_name(1, "Caf\x8E \xA5 \xDB \xF0")}).family,
            "Caf\xC3\xA9 \xE2\x80\xA2 \xE2\x82\xAC \xEF\xA3\xBF");
  // Macintosh records in other encodings are not read, nor Windows ones in legacy multi-byte sets.
  NameRecord japanese = mac_name(1, "Kanji");
  japanese.encoding = 1;
  NameRecord big5 = windows_name(1, u"Big5");
  big5.encoding = 4;
  EXPECT_EQ(names_of({japanese, big5}).family, "");
  // A one-byte UTF-16 string is empty and does not displace a weaker name.
  NameRecord odd = windows_name(1, u"");
  odd.string = {'X'};
  EXPECT_EQ(names_of({mac_name(1, "Kept"), odd}).family, "Kept");
}

TEST(FaceNames, IgnoresRecordsAndStringsOutsideTheTable) {
  Bytes table = text_test::name_table({windows_name(1, u"Inside"), windows_name(2, u"Bold")});
  EXPECT_EQ(names_of(table).style, "Bold");
  // Cutting the last string short drops that record only.
  Bytes cut(table.begin(), table.end() - 1);
  EXPECT_EQ(names_of(cut).family, "Inside");
  EXPECT_EQ(names_of(cut).style, "");
  // A count larger than the records present reads only what is there.
  table[3] = 200;
  EXPECT_EQ(names_of(table).family, "Inside");
  // Tables too short for a single record give nothing.
  for (size_t size : {0, 5, 6, 17}) {
    Bytes small(table.begin(), table.begin() + std::min(size, table.size()));
    EXPECT_EQ(names_of(small).family, "") << size;
  }
}

TEST(FaceNames, DisplayNameDropsOnlyRegularAndBook) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "F"},          {"Regular", "F"},
      {"Book", "F"},      {"regular", "F regular"},
      {"Bold", "F Bold"}, {"Bold Italic", "F Bold Italic"},
  };
  for (const auto& [style, expected] : cases) {
    EXPECT_EQ(text::display_name({"F", style}), expected) << style;
  }
}

TEST(FaceOffsets, CollectionsGiveAtMostEightFacesAndBrokenHeadersNone) {
  auto offsets = [](const Bytes& file) {
    return text::font_face_offsets(text::read_from_memory(file.data(), file.size()));
  };
  Bytes single = text_test::embedded_file(1);
  EXPECT_EQ(offsets(single), std::vector<uint32_t>{0});

  Bytes collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 12};
  for (uint32_t k = 0; k < 12; ++k) collection.insert(collection.end(), {0, 0, 1, static_cast<unsigned char>(k)});
  const std::vector<uint32_t> first_eight = {256, 257, 258, 259, 260, 261, 262, 263};
  EXPECT_EQ(offsets(collection), first_eight);

  // Only the eight offsets read must be present.
  EXPECT_EQ(offsets(Bytes(collection.begin(), collection.begin() + 12 + 32)), first_eight);
  EXPECT_TRUE(offsets(Bytes(collection.begin(), collection.begin() + 12 + 31)).empty());
  EXPECT_TRUE(offsets(Bytes(collection.begin(), collection.begin() + 11)).empty());
  Bytes empty_collection(collection.begin(), collection.begin() + 12);
  empty_collection[11] = 0;
  EXPECT_TRUE(offsets(empty_collection).empty());
}

std::optional<std::string> name_of(const Bytes& file) {
  const auto name = text::face_name(text::read_from_memory(file.data(), file.size()), 0);
  return name ? std::optional<std::string>(name->shown) : std::nullopt;
}

TEST(FaceDisplayName, RejectsImplausibleDirectoriesAndNameTables) {
  const Bytes good = text_test::font_file({text_test::named_face(u"Good", u"Bold")});
  EXPECT_EQ(name_of(good), "Good Bold");

  Bytes no_tables = good;
  no_tables[4] = no_tables[5] = 0;
  EXPECT_FALSE(name_of(no_tables));
  Bytes too_many = good;
  too_many[4] = 0;
  too_many[5] = 81;
  EXPECT_FALSE(name_of(too_many));

  // The last record tagged "name" is the one read.
  text_test::Face face = text_test::named_face(u"First");
  face.emplace_back("name", text_test::name_table({windows_name(1, u"Last")}));
  EXPECT_EQ(name_of(text_test::font_file({face})), "Last");

  text_test::Face empty_name = text_test::named_face(u"X");
  for (auto& table : empty_name) {
    if (table.first == "name") table.second.clear();
  }
  EXPECT_FALSE(name_of(text_test::font_file({empty_name})));

  // Up to 1 MiB of name table is read; one byte more and it is not, even when it is all there.
  for (size_t size : {1048576, 1048577}) {
    text_test::Face large = text_test::named_face(u"Large");
    for (auto& table : large) {
      if (table.first == "name") table.second.resize(size, 0);
    }
    EXPECT_EQ(name_of(text_test::font_file({large})),
              size == 1048576 ? std::optional<std::string>("Large") : std::nullopt);
  }

  // A name table reaching past the end of the file is not read.
  text_test::Face name_last = text_test::named_face(u"Cut");
  std::stable_partition(name_last.begin(), name_last.end(), [](const auto& table) { return table.first != "name"; });
  const Bytes whole = text_test::font_file({name_last});
  EXPECT_EQ(name_of(whole), "Cut");
  EXPECT_FALSE(name_of(Bytes(whole.begin(), whole.end() - 1)));

  EXPECT_FALSE(name_of(text_test::font_file({text_test::named_face(u".Hidden")})));
  EXPECT_FALSE(name_of(text_test::font_file({text_test::named_face(u"")})));
  // Judged once cleaned: nothing but controls and spaces is empty, and a leading space hides no dot.
  EXPECT_FALSE(name_of(text_test::font_file({text_test::named_face(u"\n\t \x1B\u202E")})));
  EXPECT_FALSE(name_of(text_test::font_file({text_test::named_face(u" \n.Hidden")})));
}

TEST(FaceDisplayName, IsCleanedWhileTheRawSpellingIsKept) {
  const std::u16string family = u"Evil\nFont\x1B[2J \U0001F600 " + std::u16string(10000, u'x');
  const Bytes file = text_test::font_file({text_test::named_face(family, u"Bold\tItalic")});
  const auto name = text::face_name(text::read_from_memory(file.data(), file.size()), 0);
  ASSERT_TRUE(name);
  // 15 code points before the run of x, 63 in all; the style is past the cut.
  EXPECT_EQ(name->shown, "Evil Font[2J \xF0\x9F\x98\x80 " + std::string(48, 'x'));
  EXPECT_EQ(name->raw.size(), size_t{14 + 4 + 1 + 10000 + 12});
  EXPECT_EQ(name->raw.substr(0, 10), "Evil\nFont\x1B");
}

}  // namespace
