// The plugin's effect: finds faces and draws stylised overlays on them.
#pragma once

#include "brand/branded.h"
#include "framework/fx_base.h"

class Face : public Branded<FXBase> {
 public:
  Face();
};
