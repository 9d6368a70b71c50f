/*
 * Checks that the shader kit's source places the uniforms first, then the text ink function, then
 * the logo function, then the screen function, each found by its exact text.
 */
#include "brand/shaders/brand_shaders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BrandKit, EachPartAfterWhatItUses) {
  const std::string& kit = brand::brand_kit();
  const size_t uniforms = kit.find("uniform sampler2D brandTex;");
  const size_t text = kit.find("float brandInk(int k, vec2 q)");
  const size_t logo = kit.find("vec4 brandLogoBeside(vec2 P, vec2 textOrg, float h)");
  const size_t screen = kit.find("vec4 brandScreen(vec4 c, vec2 uv)");
  // Only the last part is asserted found; an earlier part that is missing gives npos, the largest
  // size_t, so the less-than check after it fails.
  ASSERT_NE(screen, std::string::npos);
  EXPECT_LT(uniforms, text);
  EXPECT_LT(text, logo);
  EXPECT_LT(logo, screen);
}

}  // namespace
