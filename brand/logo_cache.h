// Logo textures shared by every instance that shows the same file in the same GL context. All
// calls run on the render thread of that context; the cache's mutex lets several contexts'
// threads use it at once.
#pragma once

#include <cstdint>
#include <string>

#include "gl/gl.h"

namespace brand {

struct LogoTexture {
  const void* context = nullptr;
  std::string path;
  int64_t stamp = 0;
  // RGBA8, premultiplied, mipmapped; one transparent texel when the file could not be used.
  GLuint texture = 0;
  int32_t height = 1;
  float aspect = 1.0f;
  bool loaded = false;
  // Instances holding the record; guarded by the cache's mutex.
  int32_t useCount = 0;
};

// The record of (current context, path, stamp) with its use count raised, made when there is none
// whose texture still exists. The file is read only when stamp is not 0, and outside the mutex.
LogoTexture* acquire_logo(const std::string& path, int64_t stamp);

// Drops one use of logo and sets it to null; the last user's release deletes the texture, so the
// record's context must be current.
void release_logo(LogoTexture*& logo);

}  // namespace brand
