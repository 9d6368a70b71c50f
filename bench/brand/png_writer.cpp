// stb_image_write's bodies, for the zlib compressor the benchmark's PNG writer uses.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
