// Building and reading FFMixed values the way hosts expect: the whole value zeroed before a 32-bit
// answer, floats as their IEEE bit pattern.
#pragma once

#include <cstring>

#include "ffgl/abi.h"

namespace ffgl {

inline FFMixed mixed_uint(FFUInt32 value) {
  FFMixed out;
  out.PointerValue = nullptr;
  out.UIntValue = value;
  return out;
}

inline FFMixed mixed_pointer(const void* pointer) {
  FFMixed out;
  out.PointerValue = const_cast<void*>(pointer);
  return out;
}

inline FFUInt32 float_bits(float value) {
  FFUInt32 bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float bits_float(FFUInt32 bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline FFMixed mixed_float(float value) { return mixed_uint(float_bits(value)); }

}  // namespace ffgl
