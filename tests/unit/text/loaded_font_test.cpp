/*
 * Tests load_font, which returns one shared LoadedFont per font_cache_key. For embedded entries
 * that key is the display name; for installed files it is "path#face". The tests check face
 * selection in collections and that font data is copied out of the file. They also check that
 * concurrent first requests agree and that failed loads return a non-null object with loaded
 * false, which is kept for the process. A file-size limit just below 64 MiB is checked as well.
 * Because results are cached per process, each test writes fresh paths so that earlier loads do
 * not answer for it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/support/font_fixtures.h"
#include "text/embedded_fonts.h"
#include "text/font_catalogue.h"
#include "text/loaded_font.h"

namespace {

using text_test::Bytes;
using text_test::TempFolder;

// The display name is not part of the cache key, so two entries that differ only in name share one
// font.
text::FontEntry installed(const std::string& path, int32_t face, const std::string& name = "Installed") {
  text::FontEntry entry;
  entry.displayName = name;
  entry.filePath = path;
  entry.faceIndex = face;
  return entry;
}

// Reads name ID 1 from the Microsoft Unicode BMP English record. That string is UTF-16 big-endian,
// so taking every odd byte recovers ASCII family names only.
std::string family_of(const text::LoadedFont& font) {
  int length = 0;
  const char* name = stbtt_GetFontNameString(&font.info, &length, STBTT_PLATFORM_ID_MICROSOFT, STBTT_MS_EID_UNICODE_BMP,
                                             STBTT_MS_LANG_ENGLISH, 1);
  std::string out;
  for (int i = 1; name && i < length; i += 2) out += name[i];
  return out;
}

TEST(LoadFont, PixelFontHasNoLoadedFontAndKeysFollowTheEntryKind) {
  text::FontEntry pixel;
  pixel.displayName = "Built-in Pixel";
  // The pixel entry has no file behind it, and load_font returns nullptr for it rather than a
  // failed object.
  EXPECT_EQ(text::load_font(pixel), nullptr);
  EXPECT_EQ(text::font_cache_key(text::embedded_fonts()[0]), "Anton (Tarn)");
  EXPECT_EQ(text::font_cache_key(installed("/fonts/set.ttc", 2)), "/fonts/set.ttc#2");
}

TEST(LoadFont, LoadsTheChosenFaceOfACollectionOnceAndSharesIt) {
  TempFolder folder;
  std::vector<text_test::Face> faces;
  for (const char16_t* family : {u"Zero", u"One", u"Two"}) faces.push_back(text_test::named_face(family));
  const std::string path = folder.write("set.ttc", text_test::font_file(faces));

  const text::LoadedFont* two = text::load_font(installed(path, 2));
  ASSERT_NE(two, nullptr);
  ASSERT_TRUE(two->loaded);
  EXPECT_EQ(family_of(*two), "Two");
  // The file is copied, so the font no longer depends on it.
  EXPECT_EQ(two->data, two->fileCopy.data());
  std::filesystem::remove(path);
  // Same path and face with a different name, after the file is gone: the cached object comes
  // back, which proves no file read took place.
  EXPECT_EQ(text::load_font(installed(path, 2, "Another name")), two);

  // Concurrent first requests for one font all get the same object.
  const std::string again = folder.write("again.ttc", text_test::font_file(faces));
  std::vector<const text::LoadedFont*> seen(6);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] { seen[i] = text::load_font(installed(again, 1)); });
  }
  for (auto& t : threads) t.join();
  for (const auto* font : seen) EXPECT_EQ(font, seen[0]);
  EXPECT_EQ(family_of(*seen[0]), "One");
}

TEST(LoadFont, EmbeddedFontAndInstalledCopyAreDistinctFonts) {
  TempFolder folder;
  const std::string path = folder.write("anton.ttf", text_test::embedded_file(1));
  // Scanning the folder adds the installed copy after the embedded entries.
  const text::FontCatalogue catalogue = text::build_font_catalogue({folder.path()});
  ASSERT_EQ(catalogue.size(), 10u);
  EXPECT_EQ(catalogue[1].displayName, "Anton (Tarn)");
  EXPECT_EQ(catalogue[9].displayName, "Anton");
  const text::LoadedFont* embedded = text::load_font(catalogue[1]);
  const text::LoadedFont* copy = text::load_font(catalogue[9]);
  ASSERT_TRUE(embedded && copy);
  // The embedded entry is keyed by its name and the installed one by its path, so the same font
  // bytes yield two objects.
  EXPECT_NE(embedded, copy);
  EXPECT_TRUE(embedded->loaded && copy->loaded);
}

TEST(LoadFont, FailsForUnreadableOrDamagedFilesAndStaysFailed) {
  TempFolder folder;
  const Bytes good = text_test::embedded_file(6);
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t face;
  };
  // Dropping the last 100 bytes leaves table records pointing past the end.
  Bytes truncated(good.begin(), good.end() - 100);
  Bytes not_a_font = good;
  not_a_font[0] = 'X';
  const Bytes pair = text_test::font_file({text_test::named_face(u"A"), text_test::named_face(u"B")});
  // Fourteen bytes keep the 12-byte collection header but cut off the first face offset.
  Bytes short_collection(pair.begin(), pair.begin() + 14);
  const Case cases[] = {
      {"empty file", {}, 0},
      {"tables past the end", truncated, 0},
      {"unknown tag", not_a_font, 0},
      {"face 1 of a single font", good, 1},
      {"face 2 of a two-face collection", pair, 2},
      {"collection cut inside its offsets", short_collection, 0},
  };
  for (const Case& c : cases) {
    const std::string path = folder.write(std::string(c.what) + ".ttf", c.bytes);
    const text::LoadedFont* font = text::load_font(installed(path, c.face));
    // Failures still return an object, which callers check through loaded.
    ASSERT_NE(font, nullptr) << c.what;
    EXPECT_FALSE(font->loaded) << c.what;
  }

  // A missing file fails, and keeps failing after it appears: fonts load once per process.
  const std::string late = folder.path() + "/late.ttf";
  EXPECT_FALSE(text::load_font(installed(late, 0))->loaded);
  folder.write("late.ttf", good);
  // The key is unchanged, so the cached failure is returned even though the file now exists.
  EXPECT_FALSE(text::load_font(installed(late, 0))->loaded);

  // Exactly 64 MiB is listed by the scan, but one byte too many to load.
  const std::string big = folder.write("exact.ttf", good);
  // resize_file pads with zero bytes, which leaves the font data in front untouched; only the size
  // differs between the two cases.
  std::filesystem::resize_file(big, 67108864);
  EXPECT_FALSE(text::load_font(installed(big, 0))->loaded);
  const std::string fits = folder.write("fits.ttf", good);
  std::filesystem::resize_file(fits, 67108863);
  // One byte under 64 MiB loads, so the limit excludes exactly 64 MiB.
  EXPECT_TRUE(text::load_font(installed(fits, 0))->loaded);
}

}  // namespace
