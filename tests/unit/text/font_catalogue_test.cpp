/*
 * Checks how the font catalogue is built. It always starts with nine fixed entries: a pixel font
 * and the eight embedded fonts. Faces found in the given folders follow, after filtering, sorting
 * by display name, merging duplicates, numbering name clashes and capping the size. Each test
 * writes real font files into a TempFolder using the fixtures and then reads the resulting
 * catalogue back. The helpers below split the catalogue at index 9 to separate the fixed part from
 * the installed part.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "tests/support/font_fixtures.h"
#include "text/font_catalogue.h"
#include "text/loaded_font.h"

namespace {

using text_test::Bytes;
using text_test::TempFolder;
using text_test::windows_name;

// The fixed entries in catalogue order, at indices 0..8.
const std::vector<std::string> kFixedNames = {"Built-in Pixel",
                                              "Anton (Tarn)",
                                              "Oswald (Tarn)",
                                              "Bebas Neue (Tarn)",
                                              "Be Vietnam Pro Black (Tarn)",
                                              "Archivo Black (Tarn)",
                                              "Share Tech Mono (Tarn)",
                                              "VT323 (Tarn)",
                                              "Press Start 2P (Tarn)"};

std::vector<std::string> names(const text::FontCatalogue& catalogue) {
  std::vector<std::string> out;
  for (const auto& entry : catalogue) out.push_back(entry.displayName);
  return out;
}

std::vector<std::string> installed_names(const text::FontCatalogue& catalogue) {
  const auto all = names(catalogue);
  // The min keeps the start iterator inside a catalogue with fewer than nine entries, which yields
  // an empty list.
  return std::vector<std::string>(all.begin() + std::min<size_t>(9, all.size()), all.end());
}

std::vector<std::string> fixed_names(const text::FontCatalogue& catalogue) {
  const auto all = names(catalogue);
  return std::vector<std::string>(all.begin(), all.begin() + std::min<size_t>(9, all.size()));
}

// Formats into ASCII and widens each byte to one UTF-16 unit, so ascii16("Coll %02d", 3) gives
// u"Coll 03". This suits only short ASCII formats.
std::u16string ascii16(const char* format, int number) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, number);
  return std::u16string(buffer, buffer + std::strlen(buffer));
}

// A file of the given size, sparse past its first bytes.
void write_sparse(const TempFolder& folder, const std::string& name, const Bytes& head, uint64_t size) {
  // The bytes past head read back as zeros, so the size limit can be checked without writing 64
  // MiB.
  std::filesystem::resize_file(folder.write(name, head), size);
}

TEST(FontCatalogue, WithoutInstalledFontsHoldsThePixelFontAndTheEightEmbeddedOnes) {
  TempFolder empty;
  // No folders, an empty folder and a path that does not exist all give exactly the fixed nine.
  for (const std::vector<std::string>& folders :
       {std::vector<std::string>{}, {empty.path()}, {empty.path() + "/missing"}}) {
    const text::FontCatalogue catalogue = text::build_font_catalogue(folders);
    ASSERT_EQ(names(catalogue), kFixedNames);
    EXPECT_TRUE(text::is_pixel_font(catalogue[0]));
    // Indices 1..8 are the embedded fonts; they have no file path and always use face 0.
    for (size_t i = 1; i < 9; ++i) {
      EXPECT_GT(catalogue[i].embeddedSize, 10000u) << i;
      EXPECT_TRUE(catalogue[i].filePath.empty());
      EXPECT_EQ(catalogue[i].faceIndex, 0);
      const text::LoadedFont* font = text::load_font(catalogue[i]);
      ASSERT_NE(font, nullptr);
      EXPECT_TRUE(font->loaded) << catalogue[i].displayName;
      // Embedded bytes are used where they are, not copied.
      EXPECT_EQ(font->data, catalogue[i].embeddedData);
    }
  }
}

TEST(FontCatalogue, ListsInstalledFacesByTheirRules) {
  TempFolder system, user;
  // A renamed copy of an embedded font, with an upper-case extension.
  system.write("copy of anton.TTF", text_test::embedded_file(1));
  // The same face in the second folder: one entry.
  user.write("Anton.ttf", text_test::embedded_file(1));
  // Twelve faces in one collection, to show that only the first eight are listed.
  std::vector<text_test::Face> twelve;
  for (int k = 1; k <= 12; ++k) twelve.push_back(text_test::named_face(ascii16("Coll %02d", k)));
  system.write("twelve.ttc", text_test::font_file(twelve));
  system.write("hidden.otf", text_test::font_file({text_test::named_face(u".Hidden")}));
  system.write("typo.ttf",
               text_test::font_file({text_test::renamed(text_test::embedded_face(5),
                                                        {windows_name(1, u"Legacy Name"), windows_name(2, u"Regular"),
                                                         windows_name(16, u"Typo"), windows_name(17, u"Black")})}));
  system.write(
      "mac.ttf",
      text_test::font_file({text_test::renamed(
          text_test::embedded_face(5), {text_test::mac_name(1, "Caf\x8E Mac"), text_test::mac_name(2, "Regular")})}));
  system.write("book.ttf", text_test::font_file({text_test::named_face(u"Booked", u"Book")}));
  system.write("bold.ttf", text_test::font_file({text_test::named_face(u"Booked", u"Bold")}));
  system.write("lower.ttf", text_test::font_file({text_test::named_face(u"lower first")}));
  system.write("a/b/c/three-deep.ttf", text_test::font_file({text_test::named_face(u"Three Deep")}));
  system.write("a/b/c/d/four-deep.ttf", text_test::font_file({text_test::named_face(u"Four Deep")}));
  // Not font files by name, or too short to be one.
  system.write(".ttf", text_test::font_file({text_test::named_face(u"No Name")}));
  system.write("face.ttf.bak", text_test::font_file({text_test::named_face(u"Backup")}));
  system.write("short.ttf", Bytes(11, 0));
  system.write("folder.ttf/inside.otf", text_test::font_file({text_test::named_face(u"In Folder")}));
  // 64 MiB exactly is scanned; one byte more is not.
  write_sparse(system, "exact.ttf", text_test::font_file({text_test::named_face(u"Exact Size")}), 67108864);
  write_sparse(system, "over.ttf", text_test::font_file({text_test::named_face(u"Over Size")}), 67108865);

  const text::FontCatalogue catalogue = text::build_font_catalogue({system.path(), user.path()});
  // Sorted by bytes, so "Booked" precedes "Booked Bold" and lower-case "lower first" comes last.
  // Missing on purpose: Coll 09..12, ".Hidden", "Four Deep" (too deep), "No Name", "Backup", the
  // short file and "Over Size". The two Anton copies give one entry. "Typo Black" comes from name
  // IDs 16/17 taking precedence over 1/2, and the style "Book" is dropped from "Booked".
  const std::vector<std::string> expected = {"Anton",      "Booked",     "Booked Bold", "Caf\xC3\xA9 Mac",  "Coll 01",
                                             "Coll 02",    "Coll 03",    "Coll 04",     "Coll 05",   "Coll 06",
                                             "Coll 07",    "Coll 08",    "Exact Size",  "In Folder", "Three Deep",
                                             "Typo Black", "lower first"};
  EXPECT_EQ(installed_names(catalogue), expected);
  EXPECT_EQ(fixed_names(catalogue), kFixedNames);

  for (const auto& entry : catalogue) {
    if (entry.displayName == "Coll 03") {
      EXPECT_EQ(entry.filePath, system.path() + "/twelve.ttc");
      // Face indices are zero-based, so the third face of the collection is 2.
      EXPECT_EQ(entry.faceIndex, 2);
    }
    if (entry.displayName == "Three Deep") {
      EXPECT_EQ(entry.filePath, system.path() + "/a/b/c/three-deep.ttf");
    }
    // Installed faces are read from filePath and never carry embedded bytes.
    if (!text::is_pixel_font(entry) && entry.embeddedSize == 0) {
      EXPECT_EQ(entry.embeddedData, nullptr);
    }
  }
}

TEST(FontCatalogue, ListsHostileNamesCleanedAndApart) {
  TempFolder folder;
  // Cleaned, this becomes "Evil Name[0m 😀 ", which is 15 code points (the newline turns into a
  // space and the escape character is dropped). It is followed by 48 x to reach the 63-code-point
  // cap.
  const std::u16string hostile = u"Evil\nName\x1B[0m \U0001F600 " + std::u16string(10000, u'x');
  folder.write("hostile.ttf", text_test::font_file({text_test::named_face(hostile)}));
  // Three spellings that clean to the same text, one of them in two files, and a font already
  // called what the numbering would give.
  folder.write("tab.ttf", text_test::font_file({text_test::named_face(u"Twin\tFace")}));
  folder.write("newline.ttf", text_test::font_file({text_test::named_face(u"Twin\nFace")}));
  folder.write("newline copy.ttf", text_test::font_file({text_test::named_face(u"Twin\nFace")}));
  folder.write("plain.ttf", text_test::font_file({text_test::named_face(u"Twin Face")}));
  folder.write("numbered.ttf", text_test::font_file({text_test::named_face(u"Twin Face 2")}));
  // Long names that clean to the same 63 code points keep their number inside the cap.
  folder.write("long1.ttf", text_test::font_file({text_test::named_face(std::u16string(70, u'L') + u"1")}));
  folder.write("long2.ttf", text_test::font_file({text_test::named_face(std::u16string(70, u'L') + u"2")}));

  // Clashing entries follow their unnumbered twin, so "61 L + ' 2'" comes after the 63 L's even
  // though a space sorts before 'L'. The literal "Twin Face 2" sorts after the whole "Twin Face"
  // group. Numbering skips 2 because that name is already taken. The two newline files share one
  // raw spelling and give a single entry. The long names show the number being kept within the
  // 63-code-point cap by cutting the name down to 61 L's.
  const std::vector<std::string> expected = {
      "Evil Name[0m \xF0\x9F\x98\x80 " + std::string(48, 'x'),
      std::string(63, 'L'),
      std::string(61, 'L') + " 2",
      "Twin Face",
      "Twin Face 3",
      "Twin Face 4",
      "Twin Face 2",
  };
  const text::FontCatalogue catalogue = text::build_font_catalogue({folder.path()});
  EXPECT_EQ(installed_names(catalogue), expected);
  // Numbered in the order of the spellings (tab, newline, space by their bytes), whatever the files.
  for (const auto& entry : catalogue) {
    if (entry.displayName == "Twin Face") {
      EXPECT_EQ(entry.filePath, folder.path() + "/tab.ttf");
    }
    if (entry.displayName == "Twin Face 4") {
      EXPECT_EQ(entry.filePath, folder.path() + "/plain.ttf");
    }
  }
  // A second build of the same folder gives the same number of entries.
  EXPECT_EQ(text::build_font_catalogue({folder.path()}).size(), catalogue.size());
}

TEST(FontCatalogue, KeepsSymbolFontsInPlaceButDoesNotOfferThem) {
  TempFolder folder;
  text_test::Face symbols = text_test::named_face(u"B Symbols");
  Bytes& cmap = text_test::table(symbols, "cmap");
  // Platform 3 encoding 0 (Symbol) with the letters' codes in the private-use area, as symbol
  // fonts have it: a format 4 map of U+F020..U+F0FF to glyph 1 onwards.
  cmap = {0, 0, 0, 1, 0, 3, 0, 0, 0, 0, 0, 12, 0, 4, 0, 32, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0,
          0xF0, 0xFF, 0xFF, 0xFF, 0, 0, 0xF0, 0x20, 0xFF, 0xFF, 0x0F, 0xE1, 0, 1, 0, 0, 0, 0};
  folder.write("symbols.ttf", text_test::font_file({symbols}));
  folder.write("a.ttf", text_test::font_file({text_test::named_face(u"A Letters")}));
  folder.write("c.ttf", text_test::font_file({text_test::named_face(u"C Letters")}));

  const text::FontCatalogue catalogue = text::build_font_catalogue({folder.path()});
  // The symbol font is still listed in name order, between the two letter fonts.
  EXPECT_EQ(installed_names(catalogue), (std::vector<std::string>{"A Letters", "B Symbols", "C Letters"}));
  // Fixed 0..8, "A Letters" 9 and "C Letters" 11 are offered; "B Symbols" at 10 is not.
  std::vector<size_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
  EXPECT_EQ(text::offered_fonts(catalogue), expected);
  EXPECT_FALSE(catalogue[10].hasLatinLetters);
}

TEST(FontCatalogue, StopsAtSevenHundredEntries) {
  TempFolder folder;
  std::vector<std::string> expected;
  // Zero padding makes byte order match numeric order, so the kept entries are exactly F000
  // onward.
  for (int i = 0; i < 720; ++i) {
    const std::u16string family = ascii16("F%03d", i);
    // The family is pure ASCII, so narrowing each unit gives the same text as the file name.
    expected.emplace_back(family.begin(), family.end());
    folder.write(expected.back() + ".ttf", text_test::font_file({text_test::named_face(family)}));
  }
  // 700 entries minus the 9 fixed ones leaves room for 691 installed faces: F000..F690.
  expected.resize(691);
  const text::FontCatalogue catalogue = text::build_font_catalogue({folder.path()});
  EXPECT_EQ(catalogue.size(), 700u);
  EXPECT_EQ(installed_names(catalogue), expected);
}

TEST(FontCatalogue, StopsEnteringFoldersPastFourThousandFaces) {
  TempFolder folder;
  folder.write("one.ttf", text_test::font_file({text_test::named_face(u"One")}));
  std::vector<text::ScannedFace> found(4000);
  // With 4000 faces already found, the folder is still scanned and "One" is added, giving 4001.
  text::scan_font_folder(folder.path(), 0, found);
  EXPECT_EQ(found.size(), 4001u);
  // Past 4000, the scan adds nothing.
  text::scan_font_folder(folder.path(), 0, found);
  EXPECT_EQ(found.size(), 4001u);
  // Depth counts from the root passed in.
  std::vector<text::ScannedFace> fresh;
  // At depth 4 nothing is read, which matches "four-deep.ttf" being left out while
  // "three-deep.ttf" at depth 3 is listed.
  text::scan_font_folder(folder.path(), 4, fresh);
  EXPECT_TRUE(fresh.empty());
}

TEST(FontCatalogue, IsBuiltOnceForAllThreads) {
  std::vector<const text::FontCatalogue*> seen(8);
  std::vector<std::thread> threads;
  // Eight threads race on the first call; each must receive the same object.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &text::font_catalogue(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<const text::FontCatalogue*>(seen.begin(), seen.end()).size(), 1u);
  const text::FontCatalogue& catalogue = *seen[0];
  // The installed part depends on the machine, so only the bounds and the fixed prefix are
  // checked.
  ASSERT_GE(catalogue.size(), 9u);
  EXPECT_LE(catalogue.size(), 700u);
  EXPECT_EQ(fixed_names(catalogue), kFixedNames);
}

}  // namespace
