// JPEG Huffman tables with more codes than a table holds are refused before the decoder, which
// would write past its table, ever sees them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "brand/jpeg_guard.h"
#include "brand/logo_image.h"
#include "tests/support/logo_files.h"

namespace {

using brand::jpeg_tables_fit;

bool fits(const std::string& bytes) {
  return jpeg_tables_fit(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// A JPEG start, then one Huffman table definition holding tables with these code counts.
std::string definition(const std::vector<std::array<int, 16>>& tables, int kind = 0x10) {
  std::string body;
  for (const auto& counts : tables) {
    body += static_cast<char>(kind);
    int codes = 0;
    for (int c : counts) {
      body += static_cast<char>(c);
      codes += c;
    }
    body += std::string(static_cast<size_t>(codes), '\x01');
  }
  const size_t length = body.size() + 2;
  return std::string("\xFF\xD8\xFF\xC4", 4) + static_cast<char>(length >> 8) + static_cast<char>(length & 255) + body;
}

TEST(JpegGuard, TablesOfUpTo256CodesPassAndLargerOnesAnywhereInTheDefinitionFail) {
  const std::array<int, 16> full = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 128};
  const std::array<int, 16> over = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 128, 128};
  const std::array<int, 16> small = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(fits(definition({full})));
  EXPECT_FALSE(fits(definition({over})));
  EXPECT_TRUE(fits(definition({small, full})));
  EXPECT_FALSE(fits(definition({small, over})));
  // A table kind the decoder rejects ends its reading before any counts are used.
  EXPECT_TRUE(fits(definition({over}, 0x20)));
  // Fill bytes before the start marker still make a JPEG to the decoder.
  EXPECT_FALSE(fits("\xFF\xFF\xFF" + definition({over})));
  // Not a JPEG: left to the other decoders.
  EXPECT_TRUE(fits(definition({over}).substr(2)));
  EXPECT_TRUE(fits("\x89PNG" + definition({over})));
  EXPECT_TRUE(fits(std::string(5, '\xFF')));
  // A definition cut off by the end of the file reads zeros, as the decoder does.
  EXPECT_TRUE(fits(std::string("\xFF\xD8\xFF\xC4", 4)));
  EXPECT_FALSE(fits(definition({over}).substr(0, 30)));
}

TEST(JpegGuard, ARealPictureDecodesAndTheSameWithACrowdedTableIsRefused) {
  brand_test::TempFolder temp;
  brand_test::write_solid(temp.file("a.jpg"), 8, 8, {200, 100, 50, 255});
  const std::string jpeg = brand_test::read_bytes(temp.file("a.jpg"));
  ASSERT_TRUE(fits(jpeg));
  const size_t dht = jpeg.find("\xFF\xC4");
  ASSERT_NE(dht, std::string::npos);
  std::string crowded = jpeg;
  // Marker (2 bytes), length (2), class and slot (1), then the 16 counts.
  crowded[dht + 5 + 14] = static_cast<char>(200);
  crowded[dht + 5 + 15] = static_cast<char>(200);
  EXPECT_FALSE(fits(crowded));
  auto decode = [](const std::string& bytes) {
    return brand::decode_logo(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  };
  EXPECT_TRUE(decode(jpeg).image.has_value());
  EXPECT_FALSE(decode(crowded).image.has_value());
}

TEST(JpegWork, TooFewBytesForTheBlocksOrTooManyScansAreRefused) {
  brand_test::TempFolder temp;
  brand_test::write_solid(temp.file("a.jpg"), 8, 8, {200, 100, 50, 255});
  const std::string jpeg = brand_test::read_bytes(temp.file("a.jpg"));
  auto work_fits = [](const std::string& bytes, int width, int height) {
    return brand::jpeg_work_fits(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), width, height);
  };
  EXPECT_TRUE(work_fits(jpeg, 8, 8));
  // 2048 x 2048 is 65,536 blocks: at least 8,192 bytes, and at most 64 scans.
  std::string padded = jpeg + std::string(8192 - jpeg.size() - 1, '\0');
  EXPECT_FALSE(work_fits(padded, 2048, 2048));
  padded += '\0';
  EXPECT_TRUE(work_fits(padded, 2048, 2048));
  EXPECT_TRUE(work_fits(padded, 2041, 2041));
  EXPECT_FALSE(work_fits(padded, 2049, 2048));
  std::string scans = padded;
  for (int i = 1; i < 64; ++i) scans += "\xFF\xDA";
  EXPECT_TRUE(work_fits(scans, 2048, 2048));
  EXPECT_FALSE(work_fits(scans + "\xFF\xDA", 2048, 2048));
  EXPECT_TRUE(work_fits(scans + "\xFF\xDA", 1024, 1024));
  // Other formats are not judged.
  EXPECT_TRUE(work_fits(std::string("\x89PNG\r\n\x1a\n", 8), 2048, 2048));

  // Through decode_logo: the picture's header claims 2048 x 2048 in a few hundred bytes.
  std::string claiming = jpeg;
  const size_t sof = claiming.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  for (size_t at : {sof + 5, sof + 7}) {
    claiming[at] = 0x08;
    claiming[at + 1] = 0x00;
  }
  const brand::DecodedLogo refused =
      brand::decode_logo(reinterpret_cast<const unsigned char*>(claiming.data()), claiming.size());
  EXPECT_FALSE(refused.image);
  EXPECT_EQ(refused.problem, "a damaged JPEG picture");
}

}  // namespace
