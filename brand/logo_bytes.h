// Checks run on picture bytes before stb_image sees them, for files whose headers promise more
// than the file holds. stb_image decodes every pixel a TGA or BMP header announces, reading zeros
// once the data has run out, so a few hundred bytes claiming millions of pixels keep it busy and
// give a picture that is not there; it grows its buffer to a PNG chunk's stated length before
// reading it, so a 200-byte PNG stating a 1.9 GB chunk costs seconds of allocation; and it copies
// an empty first PNG data chunk from a null pointer.
#pragma once

#include <cstddef>

namespace brand {

// False when bytes, a picture of width x height, cannot hold what their header promises: a PNG
// chunk longer than the rest of the file (or an empty data chunk), or fewer bytes than a TGA's or BMP's pixels need even at
// the format's best compression (a TGA run packet of 128 pixels; one bit per BMP pixel). True for
// other formats, which have their own checks or stop where their data does.
bool picture_bytes_fit(const unsigned char* bytes, size_t size, int width, int height);

}  // namespace brand
