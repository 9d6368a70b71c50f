// The font catalogue on Windows: the system and user font folders named by WINDIR and LOCALAPPDATA,
// here pointed at scratch folders with non-ASCII names. Each test runs in a process of its own, so
// each builds the once-per-process catalogue afresh.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/platform.h"
#include "platform/wide.h"
#include "tests/support/temp_folder.h"
#include "tests/win/wide_files.h"
#include "text/embedded_fonts.h"
#include "text/font_catalogue.h"
#include "text/loaded_font.h"

namespace {

// Takes UTF-8 and writes through the wide call so non-ASCII values arrive intact; a null value
// deletes the name, and since deleting an absent name fails, a failure is tolerated only then.
void set_env(const char* name, const std::string* value) {
  ASSERT_TRUE(SetEnvironmentVariableW(platform::utf8_to_wide(name).c_str(),
                                      value ? platform::utf8_to_wide(*value).c_str() : nullptr) ||
              !value);
}

// Writes one of the embedded fonts as an installed font file.
void install(const std::string& folder, const std::string& name, size_t embedded_index) {
  ASSERT_TRUE(tv_test::make_folders(folder));
  // The installed file carries the same bytes as the embedded font at that index.
  const text::FontEntry& font = text::embedded_fonts()[embedded_index];
  ASSERT_TRUE(tv_test::write_file(platform::join_path(folder, name), font.embeddedData, font.embeddedSize));
}

TEST(WindowsFontFolders, FromWindirAndLocalAppData) {
  // The literal is split so the hex escape ends there; the letters that follow are hex digits and
  // would otherwise be read into the escape.
  const std::string windows = "D:\\W\xC3\xAFndows", local =
                                                        "E:\\L\xC5\x8D"
                                                        "cal";
  set_env("WINDIR", &windows);
  set_env("LOCALAPPDATA", &local);
  // The system folder comes first, under WINDIR, then LOCALAPPDATA with Microsoft\Windows\Fonts
  // appended.
  EXPECT_EQ(platform::font_folders(), (std::vector<std::string>{"D:\\W\xC3\xAFndows\\Fonts",
                                                                "E:\\L\xC5\x8D"
                                                                "cal\\Microsoft\\Windows\\Fonts"}));
  // font_folders reads the environment on each call, so unsetting both here leaves only the
  // default system folder.
  set_env("WINDIR", nullptr);
  set_env("LOCALAPPDATA", nullptr);
  EXPECT_EQ(platform::font_folders(), std::vector<std::string>{"C:\\Windows\\Fonts"});
}

TEST(WindowsFontCatalogue, ScansBothFoldersThroughNonAsciiPaths) {
  tv_test::TempFolder scratch(u8"tv \u263A\u65E5\u672C");
  const std::string windows = scratch.path() + "\\W\xC3\xAFndows \xE2\x98\x83";
  const std::string local = scratch.path() +
                            "\\L\xC5\x8D"
                            "cal \xE6\x97\xA5\xE6\x9C\xAC";
  const std::string system_fonts = windows + "\\Fonts";
  const std::string user_fonts = local + "\\Microsoft\\Windows\\Fonts";
  install(system_fonts + "\\sub \xC3\xA9", "anton \xC3\xA9.ttf", 0);
  // The upper-case extension must still be picked up, since the VT323 checks below expect this
  // file.
  install(user_fonts, "VT\xE2\x98\x83.TTF", 6);
  install(user_fonts, "anton copy.ttf", 0);  // the same display name as the system folder's copy
  // Set before the first font_catalogue call, because the catalogue is built once per process and
  // would not see later changes.
  set_env("WINDIR", &windows);
  set_env("LOCALAPPDATA", &local);

  const text::FontCatalogue& catalogue = text::font_catalogue();
  // Entries from index 9 on are the scanned files; three files give only two entries because the
  // two Anton copies share a display name.
  ASSERT_EQ(catalogue.size(), 11u);
  EXPECT_EQ(catalogue[1].displayName, "Anton (Tarn)");
  EXPECT_EQ(catalogue[9].displayName, "Anton");
  EXPECT_EQ(catalogue[10].displayName, "VT323");
  EXPECT_EQ(catalogue[10].filePath, user_fonts + "\\VT\xE2\x98\x83.TTF");
  // Which Anton copy is kept is left open, so either path passes.
  EXPECT_TRUE(catalogue[9].filePath == system_fonts + "\\sub \xC3\xA9\\anton \xC3\xA9.ttf" ||
              catalogue[9].filePath == user_fonts + "\\anton copy.ttf")
      << catalogue[9].filePath;
  for (size_t i : {9u, 10u}) {
    // Each scanned entry must also load from its non-ASCII path, not just be listed.
    const text::LoadedFont* font = text::load_font(catalogue[i]);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->loaded) << catalogue[i].filePath;
  }
}

TEST(WindowsFontCatalogue, NoFolderSetScansTheDefaultWindowsFolderOnly) {
  set_env("WINDIR", nullptr);
  set_env("LOCALAPPDATA", nullptr);
  const text::FontCatalogue& catalogue = text::font_catalogue();
  ASSERT_GE(catalogue.size(), 9u);
  // Every entry past the first nine must lie under the default folder; rfind starting at position
  // 0 serves as a prefix test.
  for (size_t i = 9; i < catalogue.size(); ++i) {
    EXPECT_EQ(catalogue[i].filePath.rfind("C:\\Windows\\Fonts\\", 0), 0u) << catalogue[i].filePath;
  }
}

}  // namespace
