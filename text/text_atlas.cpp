/*
 * Keeps one single-channel texture split into equal horizontal rows and re-renders a row only when
 * its font or text changes. ensure_atlas creates the cleared texture and resets the row records
 * whenever the dimensions change. set_row renders through render_row and uploads only that row's
 * band, and release_atlas deletes everything. Every GL change happens inside a TextureUploadScope,
 * so the host's texture binding and unpack state survive. rowKeys and rowWidths remember what each
 * row shows, so setting the same text again returns the stored width without any GL work.
 */
#include "text/text_atlas.h"

#include <array>

#include "text/row_image.h"

namespace text {
namespace {

// Binds the atlas for an upload of tightly packed client memory and puts back the caller's texture
// binding (on the active unit) and unpack state afterwards. A host may leave a pixel-unpack buffer
// bound or a row length set; either would make the upload read the wrong memory.
class TextureUploadScope {
 public:
  // The host's state is read before anything is changed, so the destructor can put it back.
  explicit TextureUploadScope(GLuint texture) {
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer_);
    for (size_t i = 0; i < kUnpackState.size(); ++i) glGetIntegerv(kUnpackState[i], &unpack_[i]);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // Alignment 1 because rows are width bytes with no padding. With width 250 and the default
    // alignment of 4, GL would expect 252-byte rows and read past each row. The row length and
    // skips are set to 0.
    for (GLenum name : kUnpackState) glPixelStorei(name, name == GL_UNPACK_ALIGNMENT ? 1 : 0);
  }
  ~TextureUploadScope() {
    for (size_t i = 0; i < kUnpackState.size(); ++i) glPixelStorei(kUnpackState[i], unpack_[i]);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer_));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
  }
  // A copy would restore the saved state a second time, after newer changes.
  TextureUploadScope(const TextureUploadScope&) = delete;
  TextureUploadScope& operator=(const TextureUploadScope&) = delete;

 private:
  static constexpr std::array<GLenum, 4> kUnpackState = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS,
                                                         GL_UNPACK_SKIP_PIXELS};
  GLint texture_ = 0;
  GLint unpackBuffer_ = 0;
  std::array<GLint, 4> unpack_{};
};

// The separator keeps font "ab" with text "c" apart from font "a" with text "bc", as long as
// display names hold no U+001F.
std::string row_key(const FontEntry& font, const std::string& text) { return font.displayName + '\x1F' + text; }

}  // namespace

void ensure_atlas(TextAtlas& atlas, int32_t width, int32_t row_height, int32_t rows) {
  if (atlas.texture != 0 && atlas.width == width && atlas.rowHeight == row_height && atlas.rows == rows) {
    return;
  }
  // Also clears the row records, so nothing cached survives a change of dimensions.
  release_atlas(atlas);
  atlas.width = width;
  atlas.rowHeight = row_height;
  atlas.rows = rows;
  // Non-positive dimensions are recorded but leave texture 0, so set_row returns 0 for every row.
  if (width <= 0 || row_height <= 0 || rows <= 0) return;
  glGenTextures(1, &atlas.texture);
  {
    TextureUploadScope scope(atlas.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Uploading zeros clears the texture; 512 x 32 x 16 takes 262144 bytes.
    const std::vector<unsigned char> zeros(static_cast<size_t>(width) * row_height * rows, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, row_height * rows, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
  }
  // An empty key marks a row that was never set. Real keys always contain the separator, so they
  // are never empty and the first set_row on a row always renders.
  atlas.rowKeys.assign(static_cast<size_t>(rows), std::string());
  atlas.rowWidths.assign(static_cast<size_t>(rows), 0.0f);
}

float set_row(TextAtlas& atlas, int32_t row, const FontEntry& font, const std::string& text) {
  if (atlas.texture == 0 || row < 0 || row >= atlas.rows) return 0.0f;
  std::string key = row_key(font, text);
  if (key == atlas.rowKeys[row]) return atlas.rowWidths[row];
  // Always exactly width x rowHeight bytes, so empty text overwrites the row's old contents with
  // blank.
  const RowImage image = render_row(font, text, atlas.width, atlas.rowHeight);
  {
    TextureUploadScope scope(atlas.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row * atlas.rowHeight, atlas.width, atlas.rowHeight, GL_RED, GL_UNSIGNED_BYTE,
                    image.pixels.data());
  }
  // Recorded only after the upload, so the record never claims contents the texture lacks.
  atlas.rowKeys[row] = std::move(key);
  atlas.rowWidths[row] = image.usedWidth;
  return image.usedWidth;
}

void release_atlas(TextAtlas& atlas) {
  if (atlas.texture != 0) glDeleteTextures(1, &atlas.texture);
  // Dimensions are kept while texture becomes 0, so a later ensure_atlas with the same sizes
  // creates the texture again.
  atlas.texture = 0;
  atlas.rowKeys.clear();
  atlas.rowWidths.clear();
}

}  // namespace text
