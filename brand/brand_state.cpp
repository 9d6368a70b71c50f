/*
 * Keeps a branded instance's logo record and text atlas in step from frame to frame and binds them
 * for a shader program. bind_brand_uniforms renders the atlas, calls resolve_logo, binds both
 * textures on units 14 and 13 while saving what the host had there, then sets the uniforms.
 * unbind_brand_uniforms must follow the draw to put those bindings back. resolve_logo looks at the
 * file only when due and swaps the record only when the path or stamp changed, while follow_record
 * copies the record's load state every frame.
 */
#include "brand/brand_state.h"

#include <algorithm>

#include "brand/logo_path.h"
#include "platform/log.h"
#include "platform/platform.h"

namespace brand {

namespace {

constexpr GLint kLogoUnit = 13;
constexpr GLint kTextUnit = 14;

// Returns the unit's previous binding and leaves that unit active, so callers reset the active
// unit afterwards.
GLint bind_unit(GLint unit, GLuint texture) {
  GLint previous = 0;
  glActiveTexture(GL_TEXTURE0 + unit);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, texture);
  return previous;
}

// Lookups are repeated only when the program differs. A uniform the program lacks gets location
// -1, which GL ignores in glUniform calls.
const BrandLocations& locations_of(BrandLocations& cached, GLuint program) {
  if (cached.program != program) {
    cached.program = program;
    cached.text = glGetUniformLocation(program, "brandTex");
    cached.logo = glGetUniformLocation(program, "brandLogo");
    cached.rows = glGetUniformLocation(program, "brandRow");
    cached.lines = glGetUniformLocation(program, "brandLines");
    cached.logoInfo = glGetUniformLocation(program, "brandLogoInfo");
    cached.logoPos = glGetUniformLocation(program, "brandLogoPos");
  }
  return cached;
}

// The record's state as of this frame: its picture uploaded once the loader has it, and why it
// cannot be used said once in the host's log.
void follow_record(BrandState& state, bool acquired) {
  LogoTexture& logo = *state.logo;
  const bool decoded = take_decoded_logo(logo);
  state.logoLoaded = logo.loaded;
  state.logoAspect = logo.aspect;
  state.logoHeight = logo.height;
  // Logs only on a frame where the record was just acquired or take_decoded_logo returned true, so
  // an unchanged broken record does not log every frame.
  if ((acquired || decoded) && !logo.problem.empty()) {
    platform::log_once("Tarn Vistara: logo " + logo.path + " cannot be used: " + logo.problem);
  }
}

}  // namespace

void resolve_logo(BrandState& state, const std::string& logoValue, double now, const LogoFolders& folders) {
  const std::string path = clean_logo_path(logoValue);
  // Host time can jump back (a restarted clock); waiting for it to catch up would freeze the logo.
  const bool timeWentBack = now < state.nextCheck - kLogoCheckInterval;
  const bool due = path != state.logoParamPath || !state.logo || now >= state.nextCheck || timeWentBack;
  bool acquired = false;
  if (due) {
    state.logoParamPath = path;
    state.nextCheck = now + kLogoCheckInterval;
    LogoCandidate candidate =
        path.empty() ? find_default_logo(folders()) : LogoCandidate{path, logo_file_stamp(path)};
    // A record whose texture name is no longer a texture in the current context counts as not
    // held, so it is acquired again even with the same path and stamp.
    const bool held = state.logo && glIsTexture(state.logo->texture);
    if (!held || candidate.path != state.resolvedPath || candidate.stamp != state.resolvedStamp) {
      state.resolvedPath = std::move(candidate.path);
      state.resolvedStamp = candidate.stamp;
      release_logo(state.logo);
      state.logo = acquire_logo(state.resolvedPath, state.resolvedStamp);
      acquired = true;
    }
  }
  // Runs on every frame, not only when a look is due, so a picture decoded between looks is still
  // picked up.
  follow_record(state, acquired);
}

void bind_brand_uniforms(BrandState& state, GLuint program, const BrandFrame& frame) {
  const BrandRows rows = fill_brand_atlas(state.atlas, *frame.font, frame.lines);
  resolve_logo(state, frame.logoValue, frame.now, platform::documents_folders);

  state.hostTextTexture = bind_unit(kTextUnit, state.atlas.texture);
  // With no record, unit 13 gets texture 0; the first value of brandLogoInfo tells the shader
  // whether a logo is loaded.
  state.hostLogoTexture = bind_unit(kLogoUnit, state.logo ? state.logo->texture : 0);
  glActiveTexture(GL_TEXTURE1);

  const BrandLocations& at = locations_of(state.locations, program);
  glUniform1i(at.text, kTextUnit);
  glUniform1i(at.logo, kLogoUnit);
  // All 16 rows are sent, and brandLines tells the shader how many hold text.
  glUniform4fv(at.rows, kBrandRows, rows[0].data());
  glUniform1i(at.lines, static_cast<GLint>(std::min<size_t>(frame.lines.size(), kBrandRows)));
  // Packs the loaded flag, aspect, placement index and opacity into one vector.
  glUniform4f(at.logoInfo, state.logoLoaded ? 1.0f : 0.0f, state.logoAspect, frame.place, frame.opacity);
  glUniform4f(at.logoPos, frame.x, frame.y, frame.size, static_cast<float>(state.logoHeight));
}

void unbind_brand_uniforms(BrandState& state) {
  bind_unit(kTextUnit, static_cast<GLuint>(state.hostTextTexture));
  bind_unit(kLogoUnit, static_cast<GLuint>(state.hostLogoTexture));
  state.hostTextTexture = state.hostLogoTexture = 0;
  glActiveTexture(GL_TEXTURE1);
}

void release_brand(BrandState& state) {
  text::release_atlas(state.atlas);
  release_logo(state.logo);
  state.resolvedPath.clear();
  // A nextCheck of 0 makes the next resolve_logo due at once, and the cleared path and a stamp of
  // -1 stand for no file looked at yet.
  state.resolvedStamp = -1;
  state.logoLoaded = false;
  state.nextCheck = 0;
  // Cleared so the next bind looks the locations up again, even if a new program gets the same
  // name.
  state.locations = {};
}

}  // namespace brand
