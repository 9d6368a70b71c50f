// stb_truetype's function bodies, compiled once for the whole program.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
