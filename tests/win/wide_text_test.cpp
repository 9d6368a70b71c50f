// UTF-8 and UTF-16, and files reached through non-ASCII paths, under the Windows build.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/platform.h"
#include "platform/wide.h"
#include "tests/support/temp_folder.h"
#include "tests/win/wide_files.h"

namespace {

using platform::utf8_to_wide;
using platform::wide_to_utf8;

// Uses the usual two calls: the first, with no buffer, returns the UTF-16 length, and the second
// fills a string of exactly that size. It supplies the expected result for the fallback test
// below.
std::wstring ansi_to_wide(const std::string& text) {
  const int count = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
  return wide;
}

// Each case must convert both ways, so wide_to_utf8 is checked as the exact inverse of
// utf8_to_wide, from the empty string to a character outside the Basic Multilingual Plane.
TEST(Utf8ToWide, ConvertsUtf8AndRoundTrips) {
  const struct {
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"", L""},
      {"plain", L"plain"},
      {"Zo\xC3\xAB", L"Zo\u00EB"},
      {"\xE2\x98\x83 \xE6\x97\xA5\xE6\x9C\xAC", L"\u2603 \u65E5\u672C"},
      {"\xF0\x9F\x98\x80", L"\U0001F600"},  // a surrogate pair in UTF-16
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_to_wide(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(wide_to_utf8(c.wide), c.utf8) << c.utf8;
  }
}

TEST(Utf8ToWide, InvalidUtf8FallsBackToTheAnsiCodePage) {
  // Meaningful only when the ANSI code page is not UTF-8 itself, as on a stock Windows and under wine.
  ASSERT_NE(GetACP(), static_cast<UINT>(CP_UTF8));
  // None of these byte strings is valid UTF-8, so each must come out exactly as the ANSI code page
  // would read it.
  for (const std::string& text : {std::string("caf\xE9"), std::string("\xC3"), std::string("ok\x80\xFF"),
                                  std::string("\xED\xA0\x80")}) {  // the last: an encoded surrogate
    const std::wstring wide = utf8_to_wide(text);
    EXPECT_EQ(wide, ansi_to_wide(text));
    // No byte may turn into U+FFFD, the replacement character.
    EXPECT_EQ(wide.find(L'\uFFFD'), std::wstring::npos);
  }
  // On code page 1252 the expected text is also given literally, not only by comparison with
  // ansi_to_wide.
  if (GetACP() == 1252) {
    EXPECT_EQ(utf8_to_wide("caf\xE9"), L"caf\u00E9");
  }
}

TEST(WidePaths, FilesAndFoldersWithNonAsciiNames) {
  tv_test::TempFolder scratch(u8"tv \u263A\u65E5\u672C");
  const std::string folder = scratch.path() + "\\d\xC3\xA9j\xC3\xA0 \xE2\x98\x83";
  ASSERT_TRUE(tv_test::make_folders(folder));
  EXPECT_TRUE(platform::is_directory(folder));
  const std::string file = platform::join_path(folder, "\xE6\x97\xA5\xE6\x9C\xAC.bin");
  const unsigned char bytes[] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(tv_test::write_file(file, bytes, sizeof bytes));

  // file_stamp reports a file's size in bytes and a positive modification time, and nothing for a
  // folder.
  const auto stamp = platform::file_stamp(file);
  ASSERT_TRUE(stamp.has_value());
  EXPECT_EQ(stamp->size, sizeof bytes);
  EXPECT_GT(stamp->modifiedNs, 0);
  EXPECT_FALSE(platform::file_stamp(folder).has_value());
  EXPECT_FALSE(platform::is_directory(file));
  const auto read = platform::read_file(file, 100);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, std::vector<unsigned char>(bytes, bytes + sizeof bytes));
  // The second argument is a size limit: the 5-byte file read with a limit of 4 gives nothing
  // rather than its first 4 bytes.
  EXPECT_FALSE(platform::read_file(file, 4).has_value());

  const auto entries = platform::list_folder(folder);
  // Only the one file is listed, so the . and .. entries are left out.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "\xE6\x97\xA5\xE6\x9C\xAC.bin");
  EXPECT_FALSE(entries[0].isDirectory);
  const auto parent = platform::list_folder(scratch.path());
  ASSERT_EQ(parent.size(), 1u);
  EXPECT_TRUE(parent[0].isDirectory);
  // A missing folder lists as empty rather than failing.
  EXPECT_TRUE(platform::list_folder(folder + "\\missing").empty());
}

TEST(WidePaths, AnsiEncodedPathsReachTheSameFile) {
  // The ANSI path is not valid UTF-8, so it goes through the same code-page fallback and must name
  // the file written under its UTF-8 name.
  ASSERT_EQ(GetACP(), 1252u) << "the ANSI bytes below are Windows-1252";
  tv_test::TempFolder scratch("tv ansi");
  const std::string utf8 = platform::join_path(scratch.path(), "caf\xC3\xA9.txt");
  const std::string ansi = platform::join_path(scratch.path(), "caf\xE9.txt");
  ASSERT_TRUE(tv_test::write_file(utf8, "x", 1));
  // A host handing over an ANSI path gets the file written under its UTF-8 name.
  ASSERT_TRUE(platform::file_stamp(ansi).has_value());
  FILE* file = platform::open_file(ansi, "rb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
}

// An empty value must stay distinct from an unset name, and a 5000-character value must come back
// whole.
TEST(Environment, WideValuesEmptyValuesAndMissingNames) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"TV_TEST_VALUE", L"\u00E9t\u00E9 \u2603"));
  EXPECT_EQ(platform::env("TV_TEST_VALUE"), std::optional<std::string>("\xC3\xA9t\xC3\xA9 \xE2\x98\x83"));
  ASSERT_TRUE(SetEnvironmentVariableW(L"TV_TEST_VALUE", L""));
  EXPECT_EQ(platform::env("TV_TEST_VALUE"), std::optional<std::string>(""));
  ASSERT_TRUE(SetEnvironmentVariableW(L"TV_TEST_VALUE", nullptr));
  EXPECT_EQ(platform::env("TV_TEST_VALUE"), std::nullopt);
  const std::wstring long_value(5000, L'v');
  ASSERT_TRUE(SetEnvironmentVariableW(L"TV_TEST_VALUE", long_value.c_str()));
  EXPECT_EQ(platform::env("TV_TEST_VALUE"), std::optional<std::string>(std::string(5000, 'v')));
}

TEST(Threads, WorkerPriorityIsOneStepBelowNormal) {
  int priority = 0;
  // The lowered priority belongs to the worker alone; join makes its write to priority visible
  // here, and the calling thread must still read normal.
  std::thread worker([&] {
    platform::lower_current_thread_priority();
    priority = GetThreadPriority(GetCurrentThread());
  });
  worker.join();
  EXPECT_EQ(priority, THREAD_PRIORITY_BELOW_NORMAL);
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
}

TEST(AlignedMemory, HonoursTheAlignment) {
  // Sizes are three times the alignment, up to a 4096-byte page; each address is checked modulo
  // the alignment and released with free_aligned.
  for (size_t alignment : {16u, 128u, 4096u}) {
    void* memory = platform::allocate_aligned(alignment, alignment * 3);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % alignment, 0u);
    platform::free_aligned(memory);
  }
}

}  // namespace
