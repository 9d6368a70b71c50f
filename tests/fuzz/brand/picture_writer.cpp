// stb_image_write's bodies for the fuzz programs, which encode their own pictures. Built without the
// sanitizers: its JPEG encoder shifts negative values, and it is the tests' tool, not code under test.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
