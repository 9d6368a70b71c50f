// Logo pictures from bytes to the texels uploaded: formats, the reduction to 2048 with
// premultiplied block means, and the files that must give no logo at all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "brand/logo_image.h"
#include "tests/support/logo_files.h"

namespace {

using namespace brand;
using brand_test::Rgba;
using brand_test::TempFolder;

Rgba texel(const LogoImage& image, int x, int y) {
  const unsigned char* p = image.pixels.data() + (static_cast<size_t>(y) * image.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(ReduceLogo, SmallPicturesKeepTheirSizeAndArePremultipliedWithRounding) {
  const std::vector<unsigned char> rgba = {200, 100, 50, 128, 255, 255, 255, 0, 10, 20, 30, 255};
  const LogoImage image = reduce_logo(rgba.data(), 3, 1);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 1);
  EXPECT_FLOAT_EQ(image.aspect, 3.0f);
  // 200 x 128 / 255 = 100.39, 100 x 128 / 255 = 50.2, 50 x 128 / 255 = 25.1.
  EXPECT_EQ(texel(image, 0, 0), (Rgba{100, 50, 25, 128}));
  EXPECT_EQ(texel(image, 1, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(texel(image, 2, 0), (Rgba{10, 20, 30, 255}));
}

TEST(ReduceLogo, SizesFollowTheSmallestWholeFactor) {
  const struct {
    int width, height, reducedWidth, reducedHeight;
  } cases[] = {
      {2048, 2048, 2048, 2048}, {2049, 10, 1024, 5}, {6145, 10, 2048, 3},
      {5000, 1000, 1666, 333},  {1, 5000, 1, 1666},  {4098, 2, 1366, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::vector<unsigned char> rgba(static_cast<size_t>(c.width) * c.height * 4, 255);
    const LogoImage image = reduce_logo(rgba.data(), c.width, c.height);
    EXPECT_EQ(image.width, c.reducedWidth);
    EXPECT_EQ(image.height, c.reducedHeight);
    EXPECT_FLOAT_EQ(image.aspect, static_cast<float>(c.width) / c.height);
    // Blocks cut short by a thin side average the pixels they have: white stays white.
    EXPECT_EQ(texel(image, image.width - 1, image.height - 1), (Rgba{255, 255, 255, 255}));
  }
}

TEST(ReduceLogo, TransparentPixelsLendTheirBlockNoColour) {
  // 4096 x 2: n = 2, so texel 0 is the mean of pixels (0,0), (1,0), (0,1), (1,1).
  std::vector<unsigned char> rgba(4096 * 2 * 4, 0);
  auto put = [&rgba](int x, int y, Rgba p) { std::copy(p.begin(), p.end(), rgba.begin() + (y * 4096 + x) * 4); };
  put(0, 0, {255, 0, 0, 255});
  put(1, 0, {255, 255, 255, 0});
  put(0, 1, {255, 255, 255, 0});
  put(1, 1, {0, 255, 0, 0});
  // Texel 1: two half-transparent blues and two opaque blacks.
  put(2, 0, {0, 0, 255, 128});
  put(3, 0, {0, 0, 255, 128});
  put(2, 1, {0, 0, 0, 255});
  put(3, 1, {0, 0, 0, 255});
  const LogoImage image = reduce_logo(rgba.data(), 4096, 2);
  ASSERT_EQ(image.width, 2048);
  ASSERT_EQ(image.height, 1);
  EXPECT_EQ(texel(image, 0, 0), (Rgba{64, 0, 0, 64}));
  EXPECT_EQ(texel(image, 1, 0), (Rgba{0, 0, 64, 192}));
}

TEST(DecodeLogo, ReadsEachFormatIntoItsSizeAndColour) {
  TempFolder temp;
  for (const char* name : {"a.png", "a.bmp", "a.tga", "a.jpg"}) {
    SCOPED_TRACE(name);
    brand_test::write_picture(temp.file(name), 16, 8, [](int x, int) {
      return x < 8 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
    const auto image = read_logo(temp.file(name)).image;
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
    EXPECT_FLOAT_EQ(image->aspect, 2.0f);
    const Rgba left = texel(*image, 2, 4), right = texel(*image, 13, 4);
    EXPECT_GT(left[0], 240);
    EXPECT_LT(left[2], 15);
    EXPECT_GT(right[2], 240);
    EXPECT_LT(right[0], 15);
  }
}

TEST(DecodeLogo, ASixThousandBySixHundredPictureBecomes2000By200) {
  TempFolder temp;
  brand_test::write_picture(temp.file("wide.tga"), 6000, 600, [](int x, int) {
    return x < 3001 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
  });
  const auto image = read_logo(temp.file("wide.tga")).image;
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 2000);
  EXPECT_EQ(image->height, 200);
  EXPECT_FLOAT_EQ(image->aspect, 10.0f);
  EXPECT_EQ(texel(*image, 999, 100), (Rgba{255, 255, 255, 255}));  // pixels 2997..2999
  EXPECT_EQ(texel(*image, 1000, 100), (Rgba{85, 85, 85, 85}));     // 3000 white, 3001, 3002 clear
  EXPECT_EQ(texel(*image, 1001, 100), (Rgba{0, 0, 0, 0}));
}

TEST(DecodeLogo, PicturesOverTheTexturesPixelCountAreRefusedFromTheirHeaderWithTheReason) {
  TempFolder temp;
  brand_test::write_solid(temp.file("small.png"), 4, 4, {1, 2, 3, 255});
  const std::string png = brand_test::read_bytes(temp.file("small.png"));
  // The header's width and height rewritten: the limit is checked before any pixel is decoded,
  // so the rest of the file does not matter.
  auto claiming = [&png](uint32_t width, uint32_t height) {
    std::string bytes = png;
    for (int i = 0; i < 4; ++i) {
      bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
      bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return decode_logo(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  };
  for (const auto& [width, height] : {std::pair<uint32_t, uint32_t>{2048, 2049}, {8192, 8192}, {4194305, 1}}) {
    const DecodedLogo refused = claiming(width, height);
    EXPECT_FALSE(refused.image);
    EXPECT_EQ(refused.problem, std::to_string(width) + " x " + std::to_string(height) +
                                   " pixels is more than the 4,194,304 a logo may have (2048 x 2048); save it smaller");
  }
  // At the limit the picture is decoded, here found damaged, which gives another reason.
  EXPECT_EQ(claiming(2048, 2048).problem, "not a PNG, JPEG, BMP, GIF or TGA picture");
}

TEST(ReadLogo, FilesThatCannotBeALogoGiveNothing) {
  TempFolder temp;
  brand_test::write_solid(temp.file("good.png"), 4, 4, {1, 2, 3, 255});
  const std::string png = brand_test::read_bytes(temp.file("good.png"));
  brand_test::write_bytes(temp.file("empty.png"), "");
  brand_test::write_bytes(temp.file("text.png"), "this is not a picture at all");
  brand_test::write_bytes(temp.file("truncated.png"), png.substr(0, png.size() / 2));
  // A header claiming 30000 x 30000 pixels: refused before anything is decoded.
  std::string huge = png;
  const unsigned char side[4] = {0, 0, 0x75, 0x30};
  huge.replace(16, 4, reinterpret_cast<const char*>(side), 4);
  huge.replace(20, 4, reinterpret_cast<const char*>(side), 4);
  brand_test::write_bytes(temp.file("huge.png"), huge);
  // One byte over the file limit, sparse so the test stays small.
  brand_test::write_bytes(temp.file("oversized.png"), png);
  ASSERT_EQ(truncate(temp.file("oversized.png").c_str(), static_cast<off_t>(kMaxLogoFileBytes + 1)), 0);
  // A folder named like a logo.
  temp.folder("folder.png");

  EXPECT_TRUE(read_logo(temp.file("good.png")).image.has_value());
  for (const char* name :
       {"missing.png", "empty.png", "text.png", "truncated.png", "huge.png", "oversized.png", "folder.png"}) {
    const DecodedLogo logo = read_logo(temp.file(name));
    EXPECT_FALSE(logo.image.has_value()) << name;
    EXPECT_FALSE(logo.problem.empty()) << name;
  }
}

TEST(ReadLogo, AFileAtTheLimitIsStillRead) {
  TempFolder temp;
  brand_test::write_solid(temp.file("padded.png"), 2, 2, {9, 9, 9, 255});
  // PNG decoders stop at the end chunk: zeros after it are never looked at.
  ASSERT_EQ(truncate(temp.file("padded.png").c_str(), static_cast<off_t>(kMaxLogoFileBytes)), 0);
  const auto image = read_logo(temp.file("padded.png")).image;
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 2);
}

}  // namespace
