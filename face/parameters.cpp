#include "face/parameters.h"

#include <string>

#include "brand/brand_params.h"

using ffglqs::ParamBool;
using ffglqs::ParamOption;
using ffglqs::ParamRange;

namespace face {

namespace {

void range(std::vector<std::unique_ptr<ffglqs::Param>>& list, const char* name, float value, float min, float max) {
  list.push_back(std::make_unique<ParamRange>(name, value, min, max));
}

void option(std::vector<std::unique_ptr<ffglqs::Param>>& list, const char* name, std::vector<std::string> elements,
            size_t value) {
  list.push_back(std::make_unique<ParamOption>(name, std::move(elements), value));
}

}  // namespace

std::vector<std::unique_ptr<ffglqs::Param>> face_parameters() {
  std::vector<std::unique_ptr<ffglqs::Param>> list;
  option(list, "Style",
         {"Surveillance", "Crowd Color", "Eye Clone", "Circuit", "Panels", "Eye Band", "Measure", "Mesh",
          "Feature Hack", "Flower Veil", "Face Card"},
         1);
  option(list, "Palette", {"Surveillance Red", "Terminal Green", "Cyan HUD", "Mono"}, 0);
  range(list, "Tint", 1.0f, 0.0f, 1.0f);
  range(list, "Face_Pop", 1.0f, 0.0f, 1.0f);
  range(list, "Line_Width", 2.0f, 0.5f, 8.0f);
  list.push_back(std::make_unique<ParamBool>("Labels", true));
  range(list, "Label_Size", 1.0f, 0.5f, 3.0f);
  range(list, "Box_Pad", 0.25f, 0.0f, 1.0f);
  range(list, "Min_Confidence", 0.45f, 0.3f, 0.99f);
  range(list, "Max_Box_Size", 0.6f, 0.05f, 1.0f);
  range(list, "Smooth", 0.6f, 0.0f, 1.0f);
  range(list, "Scan", 0.6f, 0.0f, 1.0f);
  range(list, "Scanlines", 0.4f, 0.0f, 1.0f);
  range(list, "Grain", 0.5f, 0.0f, 1.0f);
  range(list, "Clones", 34.0f, 0.0f, 40.0f);
  range(list, "Clone_Rate", 1.5f, 0.0f, 10.0f);
  range(list, "Band_Length", 0.3f, 0.0f, 1.5f);
  option(list, "Detection", {"Normal (320)", "Crowd (640)", "Far Crowd (960)", "Max (1280)", "Full (1920)"}, 1);
  list.push_back(std::make_unique<ParamBool>("Strict_Faces", true));
  list.push_back(brand::font_parameter(0));
  list.push_back(std::make_unique<ffglqs::ParamText>("Names", ""));
  option(list, "Label_Mode", {"ID + Score", "Names", "Names + Score", "Names + XY", "XY"}, 0);
  range(list, "Text_Zoom", 0.3f, 0.0f, 1.0f);
  range(list, "Text_Sway", 0.3f, 0.0f, 1.0f);
  range(list, "Text_Noise", 0.2f, 0.0f, 1.0f);
  range(list, "Jaw", 1.0f, 0.0f, 1.0f);
  range(list, "Zoom", 0.7f, 0.0f, 2.0f);
  range(list, "Offset", 1.0f, 0.0f, 3.0f);
  range(list, "Slices", 0.0f, 0.0f, 1.0f);
  range(list, "Veil_Width", 3.2f, 0.6f, 4.5f);
  range(list, "Veil_Height", 0.75f, 0.2f, 1.5f);
  range(list, "Bloom_Size", 1.0f, 0.3f, 3.0f);
  range(list, "Density", 1.0f, 0.0f, 1.0f);
  range(list, "Card_Size", 1.0f, 0.4f, 3.0f);
  range(list, "Card_Aspect", 0.72f, 0.4f, 1.6f);
  range(list, "Card_Tilt", 0.2f, 0.0f, 1.0f);
  range(list, "Card_Zoom", 1.0f, 0.5f, 3.0f);
  range(list, "Background", 0.0f, 0.0f, 1.0f);
  range(list, "Card_Spacing", 1.0f, 0.0f, 1.0f);
  return list;
}

}  // namespace face
