/*
 * Tests the text atlas, a single-channel texture split into equal-height rows with one rendered
 * label per row. ensure_atlas creates the texture, or recreates it when the size changes; set_row
 * renders one row and returns the width it used; release_atlas deletes the texture. Each row
 * remembers a key made of the font name and the text, and a row is uploaded again only when that
 * key changes. The fixture reads the texture back whole and slices it into rows, or overwrites a
 * row directly to tell whether set_row uploaded. The tests also check that the GL state a host
 * left is kept.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "tests/support/gl_test.h"
#include "text/embedded_fonts.h"
#include "text/pixel_font.h"
#include "text/row_image.h"
#include "text/text_atlas.h"

namespace {

class TextAtlasTest : public tv_test::GLTest {
 protected:
  void TearDown() override { text::release_atlas(atlas_); }

  // Saves the bound texture and pack alignment, reads the texture with alignment 1 so rows are
  // tightly packed, then restores both. The buffer holds width x rowHeight x rows bytes.
  std::vector<unsigned char> read_back() {
    std::vector<unsigned char> texels(static_cast<size_t>(atlas_.width) * atlas_.rowHeight * atlas_.rows);
    GLint bound = 0, pack = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    glBindTexture(GL_TEXTURE_2D, atlas_.texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, pack);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return texels;
  }

  // Texel rows of atlas row k, top first.
  std::vector<unsigned char> row(const std::vector<unsigned char>& texels, int k) {
    // Slice k starts at width x rowHeight x k bytes: for 1024 x 48, row 5 starts at byte 245760.
    const size_t size = static_cast<size_t>(atlas_.width) * atlas_.rowHeight;
    return std::vector<unsigned char>(texels.begin() + static_cast<long>(size * k),
                                      texels.begin() + static_cast<long>(size * (k + 1)));
  }

  // Writes value across the whole of row k, bypassing set_row, so a later readback shows whether
  // set_row uploaded again. Afterwards it sets unpack alignment to 4 and unbinds, rather than
  // restoring earlier values.
  void fill_row(int k, unsigned char value) {
    const std::vector<unsigned char> bytes(static_cast<size_t>(atlas_.width) * atlas_.rowHeight, value);
    glBindTexture(GL_TEXTURE_2D, atlas_.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, k * atlas_.rowHeight, atlas_.width, atlas_.rowHeight, GL_RED, GL_UNSIGNED_BYTE,
                    bytes.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  text::TextAtlas atlas_;
  // Only the display name is set; the tests expect this entry to render exactly as
  // render_pixel_line does.
  const text::FontEntry pixel_ = [] {
    text::FontEntry entry;
    entry.displayName = "Built-in Pixel";
    return entry;
  }();
};

bool all_zero(const std::vector<unsigned char>& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
}

// Before ensure_atlas runs, another texture is bound on unit 3 and unpack alignment is set to 8.
// The call must leave the captured state, and that alignment, unchanged.
TEST_F(TextAtlasTest, CreatesAClearedSingleChannelTextureOnceForGivenDimensions) {
  GLuint other = 0;
  glGenTextures(1, &other);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, other);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  const tv_test::GLState state = tv_test::capture_gl_state();

  text::ensure_atlas(atlas_, 1024, 48, 24);
  ASSERT_NE(atlas_.texture, 0u);
  EXPECT_EQ(tv_test::capture_gl_state(), state);
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 8);

  glBindTexture(GL_TEXTURE_2D, atlas_.texture);
  GLint width = 0, height = 0, format = 0, min = 0, mag = 0, wrap_s = 0, wrap_t = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap_s);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap_t);
  glBindTexture(GL_TEXTURE_2D, other);
  EXPECT_EQ(width, 1024);
  // 24 rows of 48 texels each give a height of 1152.
  EXPECT_EQ(height, 1152);
  EXPECT_EQ(format, GL_R8);
  EXPECT_EQ(min, GL_LINEAR);
  EXPECT_EQ(mag, GL_LINEAR);
  EXPECT_EQ(wrap_s, GL_CLAMP_TO_EDGE);
  EXPECT_EQ(wrap_t, GL_CLAMP_TO_EDGE);
  EXPECT_TRUE(all_zero(read_back()));
  EXPECT_EQ(atlas_.rowKeys, std::vector<std::string>(24));
  EXPECT_EQ(atlas_.rowWidths, std::vector<float>(24, 0.0f));

  // Same dimensions: nothing happens, rows keep their text.
  text::set_row(atlas_, 0, pixel_, "keep");
  const GLuint texture = atlas_.texture;
  text::ensure_atlas(atlas_, 1024, 48, 24);
  EXPECT_EQ(atlas_.texture, texture);
  // The key is the display name, then the ASCII unit separator, then the text.
  EXPECT_EQ(atlas_.rowKeys[0], "Built-in Pixel\x1Fkeep");

  // New dimensions: a fresh cleared texture and forgotten rows.
  text::ensure_atlas(atlas_, 2048, 64, 16);
  // The old texture is deleted, and the 16 new rows start with empty keys and zero texels.
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_EQ(atlas_.rowKeys, std::vector<std::string>(16));
  EXPECT_TRUE(all_zero(read_back()));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &other);
}

TEST_F(TextAtlasTest, RendersAndUploadsARowOnlyWhenItsFontOrTextChanges) {
  text::ensure_atlas(atlas_, 1024, 48, 24);
  // The expected row is the pixel bitmap copied into the top-left corner with a stride of 1024,
  // and zero everywhere else.
  EXPECT_EQ(text::set_row(atlas_, 5, pixel_, "AB"), 52.0f);
  std::vector<unsigned char> expected(1024 * 48, 0);
  const text::LineBitmap ab = text::render_pixel_line("AB", 48);
  for (int y = 0; y < ab.height; ++y) {
    std::copy_n(ab.pixels.begin() + y * ab.width, ab.width, expected.begin() + y * 1024);
  }
  EXPECT_EQ(row(read_back(), 5), expected);

  // Overwrite the texels behind the atlas's back: an unchanged row must not be uploaded again.
  fill_row(5, 7);
  EXPECT_EQ(text::set_row(atlas_, 5, pixel_, "AB"), 52.0f);
  EXPECT_EQ(row(read_back(), 5), std::vector<unsigned char>(1024 * 48, 7));

  // The same text in another font is a change.
  const float width = text::set_row(atlas_, 5, text::embedded_fonts()[0], "AB");
  EXPECT_GT(width, 8.0f);
  const text::RowImage anton = text::render_row(text::embedded_fonts()[0], "AB", 1024, 48);
  EXPECT_EQ(width, anton.usedWidth);
  EXPECT_EQ(row(read_back(), 5), anton.pixels);

  // Empty text clears the row.
  EXPECT_EQ(text::set_row(atlas_, 5, pixel_, ""), 0.0f);
  EXPECT_TRUE(all_zero(row(read_back(), 5)));
  EXPECT_EQ(atlas_.rowWidths[5], 0.0f);

  // Rows outside the atlas are refused without touching anything.
  fill_row(23, 9);
  // -1 lies below the first row, and 24 and 1000 lie past the last of 24 rows. Each returns 0, row
  // 23 keeps its 9s and no key is added.
  for (int k : {-1, 24, 1000}) EXPECT_EQ(text::set_row(atlas_, k, pixel_, "AB"), 0.0f);
  const auto texels = read_back();
  EXPECT_EQ(row(texels, 23), std::vector<unsigned char>(1024 * 48, 9));
  EXPECT_EQ(atlas_.rowKeys.size(), 24u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Font i goes into row 2i + 1, and k / 2 maps a row back to its font: row 5 is font 2. Even rows
// and rows above 15 stay zero. The label mixes ASCII with multi-byte UTF-8 sequences.
TEST_F(TextAtlasTest, EveryEmbeddedFontRendersALabelWithinItsRow) {
  text::ensure_atlas(atlas_, 1024, 48, 24);
  const auto& fonts = text::embedded_fonts();
  std::vector<float> widths;
  for (size_t i = 0; i < fonts.size(); ++i) {
    widths.push_back(
        text::set_row(atlas_, static_cast<int>(2 * i + 1), fonts[i], "ID 17 \xC2\xB7 0.93 Vi\xE1\xBB\x87t"));
  }
  const auto texels = read_back();
  for (int k = 0; k < 24; ++k) {
    const auto texels_of_row = row(texels, k);
    if (k % 2 == 0 || k > 15) {
      EXPECT_TRUE(all_zero(texels_of_row)) << "row " << k << " was never set";
      continue;
    }
    const size_t font = static_cast<size_t>(k / 2);
    const float used = widths[font];
    EXPECT_GT(used, 60.0f) << fonts[font].displayName;
    EXPECT_LE(used, 1024.0f);
    // Every inked texel must lie left of the returned width, and each label needs more than 200 of
    // them.
    size_t ink = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 1024; ++x) {
        if (!texels_of_row[static_cast<size_t>(y) * 1024 + x]) continue;
        ++ink;
        EXPECT_LT(x, used) << fonts[font].displayName << " inks past its used width";
      }
    }
    EXPECT_GT(ink, 200u) << fonts[font].displayName;
  }
}

// The host leaves a 16-byte pixel unpack buffer bound, with row length 3000 and two skipped rows.
// Under those settings an upload from client memory would be read wrongly, so set_row must
// override them for its upload and then put all three back.
TEST_F(TextAtlasTest, UploadsCorrectlyWhateverUnpackStateTheHostLeft) {
  text::ensure_atlas(atlas_, 256, 20, 2);
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
  glBufferData(GL_PIXEL_UNPACK_BUFFER, 16, nullptr, GL_STREAM_DRAW);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 3000);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);

  EXPECT_EQ(text::set_row(atlas_, 1, pixel_, "Hi"), 26.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GLint bound = 0, row_length = 0, skip_rows = 0;
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
  glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skip_rows);
  EXPECT_EQ(static_cast<GLuint>(bound), buffer);
  EXPECT_EQ(row_length, 3000);
  EXPECT_EQ(skip_rows, 2);

  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glDeleteBuffers(1, &buffer);

  // Checks each bitmap line against the start of the matching atlas line in row 1, 256 texels
  // apart.
  const text::LineBitmap hi = text::render_pixel_line("Hi", 20);
  const auto texels = row(read_back(), 1);
  for (int y = 0; y < hi.height; ++y) {
    EXPECT_TRUE(
        std::equal(hi.pixels.begin() + y * hi.width, hi.pixels.begin() + (y + 1) * hi.width, texels.begin() + y * 256))
        << "row " << y;
  }
}

// After release, set_row returns 0 until ensure_atlas builds a texture again. A zero width, row
// height or row count, or a negative width, leaves no texture and raises no GL error.
TEST_F(TextAtlasTest, ReleaseDeletesTheTextureAndForgetsRows) {
  text::ensure_atlas(atlas_, 64, 12, 2);
  text::set_row(atlas_, 0, pixel_, "x");
  const GLuint texture = atlas_.texture;
  text::release_atlas(atlas_);
  EXPECT_EQ(atlas_.texture, 0u);
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_TRUE(atlas_.rowKeys.empty());
  // Without a texture rows cannot be set; the next ensure_atlas rebuilds it.
  EXPECT_EQ(text::set_row(atlas_, 0, pixel_, "x"), 0.0f);
  text::ensure_atlas(atlas_, 64, 12, 2);
  EXPECT_NE(atlas_.texture, 0u);
  EXPECT_EQ(text::set_row(atlas_, 0, pixel_, "x"), 8.0f);

  // Dimensions with nothing in them give no texture and no rows, and no GL errors.
  for (const auto& [w, r, n] : {std::tuple{0, 12, 2}, {64, 0, 2}, {64, 12, 0}, {-5, 12, 2}}) {
    text::ensure_atlas(atlas_, w, r, n);
    EXPECT_EQ(atlas_.texture, 0u);
    EXPECT_EQ(text::set_row(atlas_, 0, pixel_, "x"), 0.0f);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
