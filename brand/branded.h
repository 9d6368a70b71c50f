// The brand layer over an effect framework: logo and text lines beside the effect.
#pragma once

#include <string>
#include <vector>

template <class Base>
class Branded : public Base {
 public:
  // The text lines the brand layer draws.
  virtual std::vector<std::string> brandTextLines() { return {}; }
};
