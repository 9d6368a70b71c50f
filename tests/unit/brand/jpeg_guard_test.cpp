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
  EXPECT_TRUE(decode(jpeg).has_value());
  EXPECT_FALSE(decode(crowded).has_value());
}

}  // namespace
