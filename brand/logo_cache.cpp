#include "brand/logo_cache.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "brand/logo_image.h"
#include "ffgl/scoped_bindings.h"

namespace brand {

namespace {

constexpr GLenum kLogoUnit = GL_TEXTURE13;

struct LogoCache {
  std::mutex mutex;
  std::vector<std::unique_ptr<LogoTexture>> records;
};

// Freed when the library unloads, textures aside: they belong to host contexts that may be gone by
// then, and go with them.
LogoCache& cache() {
  static LogoCache instance;
  return instance;
}

// Fills texture (made when 0) on the logo's unit and puts back what the host had bound there, its
// unpack buffer and its unpack settings.
GLuint upload(GLuint texture, const std::optional<LogoImage>& image) {
  static const unsigned char kTransparent[4] = {0, 0, 0, 0};
  ffgl::ScopedBufferBinding unpackBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  ffgl::ScopedPixelStore unpack(ffgl::ScopedPixelStore::kUnpack);
  GLint activeUnit = 0, previousTexture = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
  glActiveTexture(kLogoUnit);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);

  if (texture == 0) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const GLsizei width = image ? image->width : 1, height = image ? image->height : 1;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image ? image->pixels.data() : kTransparent);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  glActiveTexture(static_cast<GLenum>(activeUnit));
  return texture;
}

}  // namespace

LogoTexture* acquire_logo(const std::string& path, int64_t stamp) {
  const void* context = gl::current_context_key();
  LogoCache& c = cache();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    for (const auto& record : c.records) {
      if (record->context != context || record->path != path || record->stamp != stamp) continue;
      if (glIsTexture(record->texture)) {
        ++record->useCount;
        return record.get();
      }
      // Deleted behind the cache's back: GL may hand the name out again, so the record's last
      // release must not delete it.
      record->texture = 0;
    }
  }
  auto record = std::make_unique<LogoTexture>();
  record->context = context;
  record->path = path;
  record->stamp = stamp;
  record->texture = upload(0, std::nullopt);
  if (stamp != 0) {
    record->decode = queue_logo_decode(path);
  } else if (!path.empty()) {
    record->problem = "no such file";
  }
  record->useCount = 1;
  std::lock_guard<std::mutex> lock(c.mutex);
  c.records.push_back(std::move(record));
  return c.records.back().get();
}

bool take_decoded_logo(LogoTexture& logo) {
  if (!logo.decode || !logo.decode->done.load(std::memory_order_acquire)) return false;
  const std::shared_ptr<LogoDecode> decode = std::move(logo.decode);
  const std::optional<LogoImage>& image = decode->result.image;
  if (!image) {
    logo.problem = decode->result.problem;
    return true;
  }
  // A texture deleted behind the cache's back is left for the next resolution to replace.
  if (glIsTexture(logo.texture)) {
    upload(logo.texture, image);
    logo.height = image->height;
    logo.aspect = image->aspect;
    logo.loaded = true;
  }
  return true;
}

void release_logo(LogoTexture*& logo) {
  if (!logo) return;
  LogoCache& c = cache();
  std::unique_ptr<LogoTexture> last;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (--logo->useCount == 0) {
      auto it = std::find_if(c.records.begin(), c.records.end(), [&](const auto& r) { return r.get() == logo; });
      last = std::move(*it);
      c.records.erase(it);
    }
  }
  if (last) {
    if (last->decode) cancel_logo_decode(last->decode);
    glDeleteTextures(1, &last->texture);
  }
  logo = nullptr;
}

}  // namespace brand
