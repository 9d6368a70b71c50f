// CPU references for the noise of the shared shader library, written from its formulas in
// single precision with the same operation order, so GPU results can be compared closely.
#pragma once

#include <array>

namespace shaderlib_test::ref {

float hash11(float p);
float hash21(float x, float y);
std::array<float, 2> hash22(float x, float y);
std::array<float, 3> hash32(float x, float y);
float vnoise(float x, float y);
float fbm2(float x, float y);
float snoise(float x, float y, float z);
float fbm3(float x, float y, float z);

// The safe smoothstep: equal edges act as a step at the edge.
float smoothstep(float a, float b, float x);

}  // namespace shaderlib_test::ref
