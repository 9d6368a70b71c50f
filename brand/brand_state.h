// What a branded instance keeps between frames, and the per-frame steps that resolve its logo and
// bind the brand uniforms. Runs on the instance's render thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "brand/brand_atlas.h"
#include "brand/logo_cache.h"
#include "gl/gl.h"
#include "text/text_atlas.h"

namespace brand {

// Seconds of the monotonic clock between looks at an unchanged logo value.
constexpr double kLogoCheckInterval = 2.0;

// Uniform locations of the program they were looked up in.
struct BrandLocations {
  GLuint program = 0;
  GLint text = -1, logo = -1, rows = -1, lines = -1, logoInfo = -1, logoPos = -1;
};

struct BrandState {
  text::TextAtlas atlas;
  // The cleaned Logo value at the last resolution.
  std::string logoParamPath;
  double nextCheck = 0;
  // The file in use (the value's or a found default) and its stamp; -1 before the first look.
  std::string resolvedPath;
  int64_t resolvedStamp = -1;
  LogoTexture* logo = nullptr;
  bool logoLoaded = false;
  float logoAspect = 1.0f;
  int32_t logoHeight = 1;
  // What the host had bound on the brand units, put back after the draw.
  GLint hostLogoTexture = 0, hostTextTexture = 0;
  BrandLocations locations;
};

// The documents folders searched for a default logo, each ending in a separator; asked only when
// the Logo value is empty and a look is due.
using LogoFolders = std::function<std::vector<std::string>()>;

// Keeps state's logo in step with the Logo value: an unchanged value is looked at again only every
// kLogoCheckInterval of now (or when now goes back), and the record changes only when the file or
// its stamp did.
void resolve_logo(BrandState& state, const std::string& logoValue, double now, const LogoFolders& folders);

// The per-frame values the brand layer hands over each frame; absent parameters keep these defaults.
struct BrandFrame {
  std::vector<std::string> lines;  // time fields already filled in
  const text::FontEntry* font = nullptr;
  std::string logoValue;
  double now = 0;
  float place = 0, opacity = 1, x = 0, y = 0, size = 1;
};

// Renders the lines, resolves the logo and binds the atlas (unit 14), the logo (unit 13) and the
// brand uniforms of program, which is current. Leaves unit 1 active.
void bind_brand_uniforms(BrandState& state, GLuint program, const BrandFrame& frame);

// Puts back what the host had on units 14 and 13; leaves unit 1 active.
void unbind_brand_uniforms(BrandState& state);

// Frees the atlas and the logo; the next frame makes them again.
void release_brand(BrandState& state);

}  // namespace brand
