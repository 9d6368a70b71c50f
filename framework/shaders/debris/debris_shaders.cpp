/*
 * Joins each debris program's embedded parts once, on first call, into a text kept for the
 * process; every text starts with the shared header.
 */
#include "framework/shaders/debris/debris_shaders.h"

#include "framework/shaders/glsl_parts.h"

extern const unsigned char tv_fx_debris_header[];
extern const unsigned char tv_fx_debris_hash[];
extern const unsigned char tv_fx_debris_simulation[];
extern const unsigned char tv_fx_debris_atlas[];
extern const unsigned char tv_fx_debris_drawing_inputs[];
extern const unsigned char tv_fx_debris_colour[];
extern const unsigned char tv_fx_debris_shapes[];
extern const unsigned char tv_fx_debris_drawing[];

namespace framework {

const std::string& debris_simulation_text() {
  // The simulation takes the hash ahead of its own body; the atlas does without it.
  static const std::string text = join_parts({tv_fx_debris_header, tv_fx_debris_hash, tv_fx_debris_simulation});
  return text;
}

const std::string& debris_atlas_text() {
  static const std::string text = join_parts({tv_fx_debris_header, tv_fx_debris_atlas});
  return text;
}

const std::string& debris_drawing_text() {
  // Order counts: hash, inputs, colour and shapes come ahead of the drawing part that may use
  // them.
  static const std::string text = join_parts({tv_fx_debris_header, tv_fx_debris_hash, tv_fx_debris_drawing_inputs,
                                              tv_fx_debris_colour, tv_fx_debris_shapes, tv_fx_debris_drawing});
  return text;
}

}  // namespace framework
