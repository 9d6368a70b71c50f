// Finding the Surveillance style's boxes in a rendered picture, for the end-to-end face checks.
#pragma once

#include "tests/support/run_program.h"

namespace e2e {

// A pixel in the accent of the "Surveillance Red" palette, #ff1a1a; the tinted picture around the
// boxes is a reddish grey, never this saturated.
bool surveillance_accent(const Image& image, int x, int y);

// Share of an edge's middle stretch (from..to along it, the fifth at each end left out) that has an
// accent pixel within `reach` of the edge line; `vertical` edges run along y at x = line.
float edge_coverage(const Image& image, bool vertical, float line, float from, float to, float reach);

}  // namespace e2e
