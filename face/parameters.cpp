/*
 * Declares the effect's parameter table and answers questions about it. Each row gives an id, the
 * host name, a default, a range or option list, a group and help text. face_parameters turns the
 * rows into framework declarations in table order, and param_definition fetches a row by its id's
 * value. applies_to_style consults kStyleUses to tell whether a parameter matters to the selected
 * style. Style option names come from kStyles, so an option's value is the style's enum index.
 */
#include "face/parameters.h"

#include <cstdint>
#include <initializer_list>

#include "brand/brand_params.h"
#include "face/layout/styles.h"

using framework::Names;
using framework::option_param;
using framework::range_param;
using framework::text_param;
using framework::toggle_param;

namespace face {

namespace {

// The names are taken from kStyles in enum order, so option value i selects the style with index
// i, as style_index and applies_to_style assume.
Names style_names() {
  Names names;
  for (const StyleRow& row : kStyles) names.push_back(row.name);
  return names;
}
// An option's value is its position in this list, so reordering changes what saved values select.
Names palette_names() { return {"Surveillance Red", "Terminal Green", "Cyan HUD", "Mono"}; }
Names detection_names() { return {"Normal (320)", "Crowd (640)", "Far Crowd (960)", "Max (1280)", "Full (1920)"}; }
// This order matches choose_label's modes: 0 ID, 1 name, 2 name and score, 3 name and XY, 4 XY.
Names label_mode_names() { return {"ID + Score", "Names", "Names + Score", "Names + XY", "XY"}; }

// Group names shared with the framework, shortened for the rows below.
constexpr const char* kStyle = framework::kGroupStyle;
constexpr const char* kLabels = framework::kGroupLabels;
constexpr const char* kDetection = framework::kGroupDetection;

// param_definition indexes this array by the id's value, so rows must follow Param's order; the
// assertion after the table checks this. The Style default is Crowd Color, index 1.
constexpr framework::ParamRow<Param> kParams[] = {
    option_param(Param::style, "Style", style_index(Style::crowdColor), style_names,
                 {kStyle, "The look drawn on every tracked face"}),
    option_param(Param::palette, "Palette", 0, palette_names, {kStyle, "Colour scheme of tints, lines and labels"}),
    range_param(Param::tint, "Tint", 1.0f, 0.0f, 1.0f,
                {kStyle, "How far the picture is tinted with the palette, 0 (original) to 1"}),
    range_param(Param::facePop, "Face_Pop", 1.0f, 0.0f, 1.0f,
                {kStyle, "How much faces are lifted from the tint, 0 to 1"}),
    range_param(Param::lineWidth, "Line_Width", 2.0f, 0.5f, 8.0f,
                {kStyle, "Width of boxes, brackets and lines, in pixels, 0.5 to 8"}),
    toggle_param(Param::labels, "Labels", true, {kLabels, "Show a label by every face"}),
    range_param(Param::labelSize, "Label_Size", 1.0f, 0.5f, 3.0f,
                {kLabels, "Label and number height, times the normal size, 0.5 to 3"}),
    range_param(Param::boxPad, "Box_Pad", 0.25f, 0.0f, 1.0f,
                {kStyle, "Room added around each face box, as a fraction of the face, 0 to 1"}),
    range_param(Param::minConfidence, "Min_Confidence", 0.45f, 0.3f, 0.99f,
                {kDetection, "Detector score a face needs to be tracked, 0.3 (more faces) to 0.99 (surest only)"}),
    range_param(Param::maxBoxSize, "Max_Box_Size", 0.6f, 0.05f, 1.0f,
                {kDetection, "Widest face accepted, as a fraction of the frame width, 0.05 to 1"}),
    range_param(Param::smooth, "Smooth", 0.6f, 0.0f, 1.0f,
                {kDetection, "Steadiness of the boxes, 0 (follow at once) to 1 (glide slowly)"}),
    range_param(Param::scan, "Scan", 0.6f, 0.0f, 1.0f,
                {kStyle, "Brightness of the scan line sweeping each box, 0 to 1"}),
    range_param(Param::scanlines, "Scanlines", 0.4f, 0.0f, 1.0f,
                {kStyle, "Darkening of every second screen row, 0 (none) to 1"}),
    range_param(Param::grain, "Grain", 0.5f, 0.0f, 1.0f, {kStyle, "Film grain over the picture, 0 (none) to 1"}),
    range_param(Param::clones, "Clones", 34.0f, 0.0f, 40.0f,
                {kStyle, "Number of eye copies scattered around, 0 to 40"}),
    range_param(Param::cloneRate, "Clone_Rate", 1.5f, 0.0f, 10.0f,
                {kStyle, "How often the copies or crops move to new places, 0 (still) to 10"}),
    range_param(Param::bandLength, "Band_Length", 0.3f, 0.0f, 1.5f,
                {kStyle, "How far the eye band reaches past the eyes, 0 to 1.5 eye distances"}),
    option_param(Param::detection, "Detection", 1, detection_names,
                 {kDetection, "Detector resolution: higher finds smaller faces and costs more time"}),
    toggle_param(Param::strictFaces, "Strict_Faces", true,
                 {kDetection, "Drop implausible shapes and ask more of small faces"}),
    // The effect's own Font serves the brand layer too.
    option_param(Param::font, "Font", 0, brand::font_names, brand::font_values,
                 {kLabels, "Typeface of the labels and the brand text; the first is the pixel font"}),
    text_param(Param::names, "Names", "",
               {kLabels, "Names given to faces in turn, separated by commas, bars or new lines"}),
    option_param(Param::labelMode, "Label_Mode", 0, label_mode_names,
                 {kLabels, "What a label says: ID and score, a name, or the position in percent"}),
    range_param(Param::textZoom, "Text_Zoom", 0.3f, 0.0f, 1.0f, {kLabels, "How much labels breathe in size, 0 to 1"}),
    range_param(Param::textSway, "Text_Sway", 0.3f, 0.0f, 1.0f, {kLabels, "How much labels sway and tilt, 0 to 1"}),
    range_param(Param::textNoise, "Text_Noise", 0.2f, 0.0f, 1.0f,
                {kLabels, "Glitches that shift and flicker the labels, 0 to 1"}),
    range_param(Param::jaw, "Jaw", 1.0f, 0.0f, 1.0f, {kStyle, "Strength of the black jaw under each face, 0 to 1"}),
    range_param(Param::zoom, "Zoom", 0.7f, 0.0f, 2.0f,
                {kStyle, "Size and magnification of the eye and mouth cut-outs, 0 to 2"}),
    range_param(Param::offset, "Offset", 1.0f, 0.0f, 3.0f,
                {kStyle, "How far the cut-outs stray from their features, 0 to 3"}),
    range_param(Param::slices, "Slices", 0.0f, 0.0f, 1.0f,
                {kStyle, "Chance a face is cut into shifted slices at each tick, 0 to 1"}),
    range_param(Param::veilWidth, "Veil_Width", 3.2f, 0.6f, 4.5f,
                {kStyle, "Half width of the flower veil, in eye distances, 0.6 to 4.5"}),
    range_param(Param::veilHeight, "Veil_Height", 0.75f, 0.2f, 1.5f,
                {kStyle, "Half height of the flower veil, in eye distances, 0.2 to 1.5"}),
    range_param(Param::bloomSize, "Bloom_Size", 1.0f, 0.3f, 3.0f, {kStyle, "Size of each blossom, 0.3 to 3"}),
    range_param(Param::density, "Density", 1.0f, 0.0f, 1.0f, {kStyle, "How densely blossoms fill the veil, 0 to 1"}),
    range_param(Param::cardSize, "Card_Size", 1.0f, 0.4f, 3.0f, {kStyle, "Card size, times the face's, 0.4 to 3"}),
    range_param(Param::cardAspect, "Card_Aspect", 0.72f, 0.4f, 1.6f,
                {kStyle, "Card width over height, 0.4 (tall) to 1.6 (wide)"}),
    range_param(Param::cardTilt, "Card_Tilt", 0.2f, 0.0f, 1.0f,
                {kStyle, "How far cards turn with the head's roll, 0 to 1"}),
    range_param(Param::cardZoom, "Card_Zoom", 1.0f, 0.5f, 3.0f,
                {kStyle, "Magnification of the face inside its card, 0.5 to 3"}),
    range_param(Param::background, "Background", 0.0f, 0.0f, 1.0f,
                {kStyle, "Picture shown outside the cards, 0 (transparent) to 1"}),
    range_param(Param::cardSpacing, "Card_Spacing", 1.0f, 0.0f, 1.0f,
                {kStyle, "How far overlapping cards are pushed apart, 0 (not at all) to 1"}),
};
// A row out of Param order fails the build rather than making param_definition return the wrong
// row.
static_assert(framework::rows_follow_ids(kParams));

using StyleSet = uint32_t;

// One bit per style, by its enum index: {surveillance, crowdColor} gives 0b11 = 3, and
// Style::measure alone gives bit 6 = 64; uint32_t has room for 32 styles.
constexpr StyleSet set_of(std::initializer_list<Style> styles) {
  StyleSet set = 0;
  for (Style style : styles) set |= StyleSet{1} << static_cast<uint32_t>(style);
  return set;
}

// Both rows draw with the surveillance function, so they read the same parameters.
constexpr StyleSet kSurveillances = set_of({Style::surveillance, Style::crowdColor});
constexpr StyleSet kFontLabelled = kSurveillances | set_of({Style::faceCard});

// The styles that read a parameter; one missing here applies to every style.
struct StyleUse {
  // The parameter this row restricts.
  Param id;
  // Bit i set means the style with index i reads the parameter.
  StyleSet styles;
};

// Parameters with no row here, such as Style, Palette, Box_Pad, Grain, Detection and the detection
// thresholds, apply to every style.
constexpr StyleUse kStyleUses[] = {
    {Param::tint, kSurveillances | set_of({Style::panels, Style::eyeBand, Style::mesh, Style::faceCard})},
    {Param::facePop, kSurveillances | set_of({Style::faceCard})},
    {Param::lineWidth,
     kSurveillances | set_of({Style::eyeClone, Style::circuit, Style::panels, Style::measure, Style::faceCard})},
    {Param::labels, kSurveillances | set_of({Style::eyeClone, Style::panels, Style::featureHack, Style::faceCard})},
    {Param::labelSize, kSurveillances | set_of({Style::eyeClone, Style::panels, Style::measure, Style::faceCard})},
    {Param::scan, kSurveillances},
    {Param::scanlines, kSurveillances | set_of({Style::faceCard})},
    {Param::clones, set_of({Style::eyeClone})},
    {Param::cloneRate, set_of({Style::eyeClone, Style::measure})},
    {Param::bandLength, set_of({Style::eyeBand})},
    {Param::font, kFontLabelled},
    {Param::names, kFontLabelled},
    {Param::labelMode, kFontLabelled},
    {Param::textZoom, kSurveillances},
    {Param::textSway, kSurveillances},
    {Param::textNoise, kFontLabelled},
    {Param::jaw, set_of({Style::featureHack})},
    {Param::zoom, set_of({Style::featureHack})},
    {Param::offset, set_of({Style::featureHack})},
    {Param::slices, set_of({Style::featureHack})},
    {Param::veilWidth, set_of({Style::flowerVeil})},
    {Param::veilHeight, set_of({Style::flowerVeil})},
    {Param::bloomSize, set_of({Style::flowerVeil})},
    {Param::density, set_of({Style::flowerVeil})},
    {Param::cardSize, set_of({Style::faceCard})},
    {Param::cardAspect, set_of({Style::faceCard})},
    {Param::cardTilt, set_of({Style::faceCard})},
    {Param::cardZoom, set_of({Style::faceCard})},
    {Param::background, set_of({Style::faceCard})},
    {Param::cardSpacing, set_of({Style::faceCard})},
};

}  // namespace

// style comes from the host as an option value; out-of-range values are mapped as the shader draws
// them. Example: Param::density with style 9 (Flower Veil) finds bit 9 set and gives true; style
// -3 is treated as 0, Surveillance, whose bit is clear, so false.
bool applies_to_style(Param id, long style) {
  // A value outside the list draws the first style (see styles.h).
  const long drawn = style >= 0 && style < static_cast<long>(Style::count) ? style : 0;
  for (const StyleUse& use : kStyleUses) {
    // The first row for an id decides; a later row with the same id would never be read.
    if (use.id == id) return (use.styles >> drawn) & 1u;
  }
  // No row for this id: it applies to every style.
  return true;
}

// id must be a declared Param below its count, since the index is not checked.
const framework::ParamDefinition& param_definition(Param id) { return kParams[static_cast<size_t>(id)].definition; }

// Builds a new list on each call, in kParams order, which is also Param order.
std::vector<framework::Declared<Param>> face_parameters() {
  std::vector<framework::Declared<Param>> list;
  for (const framework::ParamRow<Param>& row : kParams) list.push_back({row.id, framework::make_param(row.definition)});
  return list;
}

}  // namespace face
