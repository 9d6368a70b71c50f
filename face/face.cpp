#include "face/face.h"

#include <algorithm>

#include "face/face_shader.h"
#include "face/parameters.h"
#include "text/font_catalogue.h"

Face::Face() {
  for (auto& param : face::face_parameters()) addParam(std::move(param));
  // The effect's own Font serves the brand layer too; the logo defaults to sitting beside the labels.
  declareBrandParameters("", "", false, 1, 0);
  // One pre-pass texel per eye clone (40 columns) and face slot (24 rows).
  usePrePass = true;
  preSize = {40, 24};
  setupEffect(face::face_effect_text(), true, 6, 2);
}

long Face::style() const { return optionIndex("Style"); }

long Face::detection() const { return std::clamp(optionIndex("Detection"), 0L, face::kDetectionClasses - 1); }

long Face::font() const {
  const long entries = static_cast<long>(text::font_catalogue().size());
  return std::clamp(optionIndex("Font"), 0L, std::max(entries - 1, 0L));
}

long Face::labelMode() const { return optionIndex("Label_Mode"); }

bool Face::strictFaces() const { return paramValue("Strict_Faces") > 0.5f; }

std::string Face::names() const { return paramText("Names"); }
