#include "face/parameters.h"

#include "brand/brand_params.h"
#include "face/layout/styles.h"

using framework::Names;
using framework::option_param;
using framework::range_param;
using framework::text_param;
using framework::toggle_param;

namespace face {

namespace {

Names style_names() {
  Names names;
  for (const StyleRow& row : kStyles) names.push_back(row.name);
  return names;
}
Names palette_names() { return {"Surveillance Red", "Terminal Green", "Cyan HUD", "Mono"}; }
Names detection_names() { return {"Normal (320)", "Crowd (640)", "Far Crowd (960)", "Max (1280)", "Full (1920)"}; }
Names label_mode_names() { return {"ID + Score", "Names", "Names + Score", "Names + XY", "XY"}; }

constexpr framework::ParamRow<Param> kParams[] = {
    option_param(Param::style, "Style", style_index(Style::crowdColor), style_names),
    option_param(Param::palette, "Palette", 0, palette_names),
    range_param(Param::tint, "Tint", 1.0f, 0.0f, 1.0f),
    range_param(Param::facePop, "Face_Pop", 1.0f, 0.0f, 1.0f),
    range_param(Param::lineWidth, "Line_Width", 2.0f, 0.5f, 8.0f),
    toggle_param(Param::labels, "Labels", true),
    range_param(Param::labelSize, "Label_Size", 1.0f, 0.5f, 3.0f),
    range_param(Param::boxPad, "Box_Pad", 0.25f, 0.0f, 1.0f),
    range_param(Param::minConfidence, "Min_Confidence", 0.45f, 0.3f, 0.99f),
    range_param(Param::maxBoxSize, "Max_Box_Size", 0.6f, 0.05f, 1.0f),
    range_param(Param::smooth, "Smooth", 0.6f, 0.0f, 1.0f),
    range_param(Param::scan, "Scan", 0.6f, 0.0f, 1.0f),
    range_param(Param::scanlines, "Scanlines", 0.4f, 0.0f, 1.0f),
    range_param(Param::grain, "Grain", 0.5f, 0.0f, 1.0f),
    range_param(Param::clones, "Clones", 34.0f, 0.0f, 40.0f),
    range_param(Param::cloneRate, "Clone_Rate", 1.5f, 0.0f, 10.0f),
    range_param(Param::bandLength, "Band_Length", 0.3f, 0.0f, 1.5f),
    option_param(Param::detection, "Detection", 1, detection_names),
    toggle_param(Param::strictFaces, "Strict_Faces", true),
    // The effect's own Font serves the brand layer too.
    option_param(Param::font, "Font", 0, brand::font_names, brand::font_values),
    text_param(Param::names, "Names", ""),
    option_param(Param::labelMode, "Label_Mode", 0, label_mode_names),
    range_param(Param::textZoom, "Text_Zoom", 0.3f, 0.0f, 1.0f),
    range_param(Param::textSway, "Text_Sway", 0.3f, 0.0f, 1.0f),
    range_param(Param::textNoise, "Text_Noise", 0.2f, 0.0f, 1.0f),
    range_param(Param::jaw, "Jaw", 1.0f, 0.0f, 1.0f),
    range_param(Param::zoom, "Zoom", 0.7f, 0.0f, 2.0f),
    range_param(Param::offset, "Offset", 1.0f, 0.0f, 3.0f),
    range_param(Param::slices, "Slices", 0.0f, 0.0f, 1.0f),
    range_param(Param::veilWidth, "Veil_Width", 3.2f, 0.6f, 4.5f),
    range_param(Param::veilHeight, "Veil_Height", 0.75f, 0.2f, 1.5f),
    range_param(Param::bloomSize, "Bloom_Size", 1.0f, 0.3f, 3.0f),
    range_param(Param::density, "Density", 1.0f, 0.0f, 1.0f),
    range_param(Param::cardSize, "Card_Size", 1.0f, 0.4f, 3.0f),
    range_param(Param::cardAspect, "Card_Aspect", 0.72f, 0.4f, 1.6f),
    range_param(Param::cardTilt, "Card_Tilt", 0.2f, 0.0f, 1.0f),
    range_param(Param::cardZoom, "Card_Zoom", 1.0f, 0.5f, 3.0f),
    range_param(Param::background, "Background", 0.0f, 0.0f, 1.0f),
    range_param(Param::cardSpacing, "Card_Spacing", 1.0f, 0.0f, 1.0f),
};
static_assert(framework::rows_follow_ids(kParams));

}  // namespace

const framework::ParamDefinition& param_definition(Param id) { return kParams[static_cast<size_t>(id)].definition; }

std::vector<framework::Declared<Param>> face_parameters() {
  std::vector<framework::Declared<Param>> list;
  for (const framework::ParamRow<Param>& row : kParams) list.push_back({row.id, framework::make_param(row.definition)});
  return list;
}

}  // namespace face
