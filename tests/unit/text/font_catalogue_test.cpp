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
  return std::vector<std::string>(all.begin() + std::min<size_t>(9, all.size()), all.end());
}

std::vector<std::string> fixed_names(const text::FontCatalogue& catalogue) {
  const auto all = names(catalogue);
  return std::vector<std::string>(all.begin(), all.begin() + std::min<size_t>(9, all.size()));
}

std::u16string ascii16(const char* format, int number) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, number);
  return std::u16string(buffer, buffer + std::strlen(buffer));
}

// A file of the given size, sparse past its first bytes.
void write_sparse(const TempFolder& folder, const std::string& name, const Bytes& head, uint64_t size) {
  std::filesystem::resize_file(folder.write(name, head), size);
}

TEST(FontCatalogue, WithoutInstalledFontsHoldsThePixelFontAndTheEightEmbeddedOnes) {
  TempFolder empty;
  for (const std::vector<std::string>& folders :
       {std::vector<std::string>{}, {empty.path()}, {empty.path() + "/missing"}}) {
    const text::FontCatalogue catalogue = text::build_font_catalogue(folders);
    ASSERT_EQ(names(catalogue), kFixedNames);
    EXPECT_TRUE(text::is_pixel_font(catalogue[0]));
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
          text_test::embedded_face(5), {text_test::mac_name(1, "Caf\xE9 Mac"), text_test::mac_name(2, "Regular")})}));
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
  const std::vector<std::string> expected = {"Anton",      "Booked",     "Booked Bold", "Caf? Mac",  "Coll 01",
                                             "Coll 02",    "Coll 03",    "Coll 04",     "Coll 05",   "Coll 06",
                                             "Coll 07",    "Coll 08",    "Exact Size",  "In Folder", "Three Deep",
                                             "Typo Black", "lower first"};
  EXPECT_EQ(installed_names(catalogue), expected);
  EXPECT_EQ(fixed_names(catalogue), kFixedNames);

  for (const auto& entry : catalogue) {
    if (entry.displayName == "Coll 03") {
      EXPECT_EQ(entry.filePath, system.path() + "/twelve.ttc");
      EXPECT_EQ(entry.faceIndex, 2);
    }
    if (entry.displayName == "Three Deep") {
      EXPECT_EQ(entry.filePath, system.path() + "/a/b/c/three-deep.ttf");
    }
    if (!text::is_pixel_font(entry) && entry.embeddedSize == 0) {
      EXPECT_EQ(entry.embeddedData, nullptr);
    }
  }
}

TEST(FontCatalogue, StopsAtSevenHundredEntries) {
  TempFolder folder;
  std::vector<std::string> expected;
  for (int i = 0; i < 720; ++i) {
    const std::u16string family = ascii16("F%03d", i);
    expected.emplace_back(family.begin(), family.end());
    folder.write(expected.back() + ".ttf", text_test::font_file({text_test::named_face(family)}));
  }
  expected.resize(691);
  const text::FontCatalogue catalogue = text::build_font_catalogue({folder.path()});
  EXPECT_EQ(catalogue.size(), 700u);
  EXPECT_EQ(installed_names(catalogue), expected);
}

TEST(FontCatalogue, StopsEnteringFoldersPastFourThousandFaces) {
  TempFolder folder;
  folder.write("one.ttf", text_test::font_file({text_test::named_face(u"One")}));
  std::vector<text::FontEntry> found(4000);
  text::scan_font_folder(folder.path(), 0, found);
  EXPECT_EQ(found.size(), 4001u);
  text::scan_font_folder(folder.path(), 0, found);
  EXPECT_EQ(found.size(), 4001u);
  // Depth counts from the root passed in.
  std::vector<text::FontEntry> fresh;
  text::scan_font_folder(folder.path(), 4, fresh);
  EXPECT_TRUE(fresh.empty());
}

TEST(FontCatalogue, IsBuiltOnceForAllThreads) {
  std::vector<const text::FontCatalogue*> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &text::font_catalogue(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<const text::FontCatalogue*>(seen.begin(), seen.end()).size(), 1u);
  const text::FontCatalogue& catalogue = *seen[0];
  ASSERT_GE(catalogue.size(), 9u);
  EXPECT_LE(catalogue.size(), 700u);
  EXPECT_EQ(fixed_names(catalogue), kFixedNames);
}

}  // namespace
