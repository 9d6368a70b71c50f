#include "face/face.h"

extern const unsigned char tv_face_glsl[];

Face::Face() { setupEffect(reinterpret_cast<const char*>(tv_face_glsl)); }
