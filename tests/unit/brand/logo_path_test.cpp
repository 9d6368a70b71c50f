// Which file the logo comes from: the Logo value as hosts hand it over, the default logos of the
// documents folders, and the stamp that tells a rewritten file from the one already shown.
#include <gtest/gtest.h>

#include "brand/logo_path.h"
#include "tests/support/logo_files.h"

namespace {

using namespace brand;
using brand_test::TempFolder;

TEST(CleanLogoPath, StripsWrappingAndTheFileSchemeOnly) {
  const struct {
    const char* value;
    const char* path;
  } cases[] = {
      {"/home/vj/logo.png", "/home/vj/logo.png"},
      {"\"/home/vj/logo.png\"\n", "/home/vj/logo.png"},
      {"  '/home/vj/logo.png' \r\n", "/home/vj/logo.png"},
      {"\"'C:\\Shows\\logo.png'\"", "C:\\Shows\\logo.png"},
      {"file:///home/vj/logo.png", "/home/vj/logo.png"},
      {"\"file://C:/Shows/logo.png\"\n", "C:/Shows/logo.png"},
      // Percent escapes are not decoded; spaces inside the path stay.
      {"file:///home/vj/my%20logo.png", "/home/vj/my%20logo.png"},
      {"/home/vj/my logo.png", "/home/vj/my logo.png"},
      // Only one scheme, and only at the start once the wrapping is gone.
      {"file://file:///x.png", "file:///x.png"},
      {"/x/file://y.png", "/x/file://y.png"},
      // Leading newlines are not wrapping; trailing tabs are not either.
      {"\n/x.png", "\n/x.png"},
      {"/x.png\t", "/x.png\t"},
      {"\"\n'", ""},
      {"", ""},
      {"file://", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_logo_path(c.value), c.path) << "value: " << c.value;
}

TEST(LogoFileStamp, IsZeroForMissingFilesAndFoldersAndChangesWithSizeOrSecond) {
  TempFolder temp;
  const std::string path = temp.file("logo.png");
  EXPECT_EQ(logo_file_stamp(path), 0);
  EXPECT_EQ(logo_file_stamp(temp.folder("logo.jpg")), 0);

  brand_test::write_bytes(path, "abc");
  brand_test::set_modified(path, 1700000000);
  const int64_t first = logo_file_stamp(path);
  EXPECT_EQ(first, int64_t{1700000000} * 1000003 + 3 + 1);

  brand_test::write_bytes(path, "abcd");  // rewritten with another size in the same second
  brand_test::set_modified(path, 1700000000);
  EXPECT_NE(logo_file_stamp(path), first);

  brand_test::write_bytes(path, "abc");  // same size, a later second
  brand_test::set_modified(path, 1700000001);
  EXPECT_EQ(logo_file_stamp(path), first + 1000003);
}

TEST(DefaultLogo, FoldersComeFirstThenNamesInTheirOrder) {
  TempFolder temp;
  const std::string first = temp.folder("first"), second = temp.folder("second");
  const std::vector<std::string> folders = {temp.slash() + "missing/", first, second};
  EXPECT_EQ(find_default_logo(folders).path, "");
  EXPECT_EQ(find_default_logo(folders).stamp, 0);

  brand_test::write_bytes(second + "Logo.png", "second folder, second name");
  EXPECT_EQ(find_default_logo(folders).path, second + "Logo.png");
  brand_test::write_bytes(first + "logo.jpg", "first folder, fourth name");
  EXPECT_EQ(find_default_logo(folders).path, first + "logo.jpg");
  brand_test::write_bytes(first + "LOGO.png", "first folder, third name");
  const LogoCandidate found = find_default_logo(folders);
  EXPECT_EQ(found.path, first + "LOGO.png");
  EXPECT_EQ(found.stamp, logo_file_stamp(first + "LOGO.png"));
  // Names outside the list are not defaults.
  brand_test::write_bytes(second + "logo.gif", "not a default name");
  EXPECT_EQ(find_default_logo({second}).path, second + "Logo.png");
}

}  // namespace
