// Logo textures shared by every instance that shows the same file in the same GL context. All
// calls run on the render thread of that context; the cache's mutex lets several contexts'
// threads use it at once. Files are decoded by the loader thread (logo_loader.h); a record shows
// nothing until its picture is uploaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brand/logo_loader.h"
#include "gl/gl.h"

namespace brand {

struct LogoTexture {
  const void* context = nullptr;
  std::string path;
  int64_t stamp = 0;
  // RGBA8, premultiplied, mipmapped; one transparent texel while the file is decoded and when it
  // could not be used.
  GLuint texture = 0;
  int32_t height = 1;
  float aspect = 1.0f;
  bool loaded = false;
  // The file's decoding until its result is taken; none for stamp 0 (no file).
  std::shared_ptr<LogoDecode> decode;
  // Why the file cannot be used, once that is known.
  std::string problem;
  // Instances holding the record; guarded by the cache's mutex.
  int32_t useCount = 0;
};

// The record of (current context, path, stamp) with its use count raised, made when there is none
// whose texture still exists. A new record's file is queued for decoding when stamp is not 0.
LogoTexture* acquire_logo(const std::string& path, int64_t stamp);

// Once logo's decoding is done: uploads the picture (or keeps the transparent texel and sets the
// problem) and answers true, once. Never waits. The record's context must be current.
bool take_decoded_logo(LogoTexture& logo);

// Drops one use of logo and sets it to null; the last user's release takes its decoding off the
// queue and deletes the texture, so the record's context must be current.
void release_logo(LogoTexture*& logo);

}  // namespace brand
