// A check run on TGA and BMP bytes before stb_image sees them: it decodes every pixel a header
// announces, reading zeros once the data has run out, so a few hundred bytes claiming millions of
// pixels keep it busy for a long time and give a picture that is not there.
#pragma once

#include <cstddef>

namespace brand {

// False when bytes, a TGA or BMP picture of width x height, are fewer than its pixels need even at
// the format's best compression (a TGA run packet of 128 pixels; one bit per BMP pixel). True for
// other formats, which have their own checks or stop where their data does.
bool raster_bytes_fit(const unsigned char* bytes, size_t size, int width, int height);

}  // namespace brand
