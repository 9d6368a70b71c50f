// The plugin's effect: finds faces and draws stylised overlays on them.
#pragma once

#include <string>
#include <vector>

#include "brand/branded.h"
#include "framework/fx_base.h"

class Face : public Branded<FXBase> {
 public:
  Face();

  // Face shows the logo only, beside its labels or on screen: no brand text lines.
  std::vector<std::string> brandTextLines() override { return {}; }

  // Parameter values as the CPU side reads them, looked up at each call. Option indices are
  // rounded, halves away from zero.
  long style() const;
  long detection() const;  // 0..4
  long font() const;       // an index into the font catalogue
  long labelMode() const;
  bool strictFaces() const;
  std::string names() const;
};
