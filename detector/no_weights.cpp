// Stands in for the trained weights when the build has none: detection then reports the missing
// weights once and finds nothing.
extern const unsigned char tv_face_detector_weights[] = {0};
extern const unsigned long long tv_face_detector_weights_size = 0;
