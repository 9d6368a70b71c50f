// plugMain answers that need no GL, driven through a dispatcher with a test effect's describing
// instance, as a host queries parameters before it instantiates anything.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "tests/support/kinds_effect.h"

namespace {

using namespace ffgl;
using namespace tv_test;

// Fixture that hands each test a dispatcher already initialised with the test effect's
// description, so parameter queries run without any GL instance. GoogleTest builds a new fixture
// per test, so a value set in one test never reaches the next. TearDown expects deinitialise to
// succeed, so a test that leaves the dispatcher unable to deinitialise fails there.
class DescribingInstance : public ::testing::Test {
 protected:
  // ASSERT stops the test if initialise fails, before any query reaches an uninitialised
  // dispatcher, whose parameter queries answer failure.
  void SetUp() override { ASSERT_TRUE(succeeded(d_.call(FF_INITIALISE_V2, none(), nullptr))); }
  void TearDown() override { EXPECT_TRUE(succeeded(d_.call(FF_DEINITIALISE, none(), nullptr))); }

  // Gives "<fail>" on a failed answer rather than reading its pointer, so a wrong index shows as a
  // readable mismatch against the expected name.
  std::string name(FFUInt32 index) {
    FFMixed answer = d_.call(FF_GET_PARAMETER_NAME, u32(index), nullptr);
    return failed(answer) ? "<fail>" : static_cast<const char*>(answer.PointerValue);
  }
  // Only UIntValue is returned and failure is not told apart here, so tests that care about
  // failure call d_.call and check failed() themselves.
  FFUInt32 u(FFUInt32 code, FFMixed input) { return d_.call(code, input, nullptr).UIntValue; }

  Dispatcher d_{kinds_description()};
};

// The same description answers the parameter count only between FF_INITIALISE_V2 and
// FF_DEINITIALISE, and fails on both sides of that window.
TEST(Dispatcher, ParameterQueriesFailBeforeInitialiseAndAfterDeinitialise) {
  Dispatcher d{kinds_description()};
  EXPECT_TRUE(failed(d.call(FF_GET_NUM_PARAMETERS, none(), nullptr)));
  ASSERT_TRUE(succeeded(d.call(FF_INITIALISE_V2, none(), nullptr)));
  EXPECT_EQ(d.call(FF_GET_NUM_PARAMETERS, none(), nullptr).UIntValue, kKindsCount);
  ASSERT_TRUE(succeeded(d.call(FF_DEINITIALISE, none(), nullptr)));
  EXPECT_TRUE(failed(d.call(FF_GET_NUM_PARAMETERS, none(), nullptr)));
}

// Initialise's result is not checked because only the answers to the listed codes matter; each
// must fail, up to the largest 32-bit code.
TEST(Dispatcher, UnknownAndUnusedCodesFailWithTheUpperHalfZero) {
  Dispatcher d{kinds_description()};
  d.call(FF_INITIALISE_V2, none(), nullptr);
  for (FFUInt32 code : {1u, 3u, 11u, 12u, 14u, 24u, 30u, 52u, 1000u, 0xFFFFFFFFu}) {
    FFMixed answer = d.call(code, none(), nullptr);
    EXPECT_TRUE(failed(answer)) << "code " << code;
  }
}

// Set time and one input frame as both minimum and maximum are answered 1, while top-left
// orientation and unknown codes answer 0. Input 0's usage is FF_TRUE and input 1 fails, the
// thumbnail is refused, and no capability can be enabled.
TEST(Dispatcher, CapabilitiesInputsThumbnailAndEnablingACapability) {
  Dispatcher d{kinds_description()};
  const struct {
    FFUInt32 capability, answer;
  } caps[] = {{FF_CAP_SET_TIME, 1},
              {FF_CAP_MINIMUM_INPUT_FRAMES, 1},
              {FF_CAP_MAXIMUM_INPUT_FRAMES, 1},
              {FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION, 0},
              {0, 0},
              {1, 0},
              {15, 0},
              {17, 0},
              {999, 0}};
  for (const auto& c : caps) {
    // Reading the pointer-sized member means any stray bits above the low 32 would also break the
    // comparison.
    FFMixed answer = d.call(FF_GET_PLUGIN_CAPS, u32(c.capability), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(answer.PointerValue), c.answer) << "capability " << c.capability;
  }
  EXPECT_EQ(d.call(FF_GET_IN_PARAMETER_USAGE, u32(0), nullptr).UIntValue, FF_TRUE);
  EXPECT_TRUE(failed(d.call(FF_GET_IN_PARAMETER_USAGE, u32(1), nullptr)));

  // The struct starts at 64 by 48 so the test can see that the failing call sets both sizes to
  // zero.
  GetThumbnailStruct thumb{64, 48, nullptr};
  EXPECT_TRUE(failed(d.call(FF_GET_THUMBNAIL, ptr(&thumb), nullptr)));
  EXPECT_EQ(thumb.width, 0u);
  EXPECT_EQ(thumb.height, 0u);
  EXPECT_TRUE(failed(d.call(FF_GET_THUMBNAIL, none(), nullptr)));

  EXPECT_TRUE(failed(d.call(FF_ENABLE_PLUGIN_CAP, u32(FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION), nullptr)));
  // Enabling fails even for FF_CAP_SET_TIME, which the capability query above reports as
  // supported.
  EXPECT_TRUE(failed(d.call(FF_ENABLE_PLUGIN_CAP, u32(FF_CAP_SET_TIME), nullptr)));
}

// This dispatcher is never initialised, so host information and sample rate are taken with no
// instance and no initialise; only a null structure is refused.
TEST(Dispatcher, HostInformationAndSampleRateAreAcceptedAndNullInputsRefused) {
  Dispatcher d{kinds_description()};
  SetHostinfoStruct host{"Test Host", nullptr};
  EXPECT_TRUE(succeeded(d.call(FF_SET_HOSTINFO, ptr(&host), nullptr)));
  SetSampleRateStruct rate{48000};
  EXPECT_TRUE(succeeded(d.call(FF_SET_SAMPLERATE, ptr(&rate), nullptr)));
  EXPECT_TRUE(failed(d.call(FF_SET_HOSTINFO, none(), nullptr)));
  EXPECT_TRUE(failed(d.call(FF_SET_SAMPLERATE, none(), nullptr)));
}

// The address of a plain int stands in for an instance id the dispatcher never handed out. Every
// code must fail with it, and the int must still be 0 at the end, so nothing was written through
// the id.
TEST(Dispatcher, InstanceCallsWithAnIdItDidNotHandOutFailWithoutTouchingIt) {
  Dispatcher d{kinds_description()};
  d.call(FF_INITIALISE_V2, none(), nullptr);
  int not_an_instance = 0;
  double seconds = 1.0;
  FFGLViewportStruct viewport{0, 0, 8, 8};
  ProcessOpenGLStruct frame{};
  SetBeatinfoStruct beat{100, 0.5f};
  GetParamEventsStruct events{};
  const struct {
    FFUInt32 code;
    FFMixed input;
  } calls[] = {{FF_PROCESS_OPENGL, ptr(&frame)},  {FF_DEINSTANTIATE_GL, none()},
               {FF_SET_TIME, ptr(&seconds)},      {FF_CONNECT, none()},
               {FF_DISCONNECT, none()},           {FF_RESIZE, ptr(&viewport)},
               {FF_SET_BEATINFO, ptr(&beat)},     {FF_GET_PARAMETER_EVENTS, ptr(&events)},
               {FF_GET_PARAMETER, u32(kSpacing)}, {FF_GET_NUM_PARAMETERS, none()}};
  for (const auto& c : calls) {
    EXPECT_TRUE(failed(d.call(c.code, c.input, &not_an_instance))) << "code " << c.code;
    // With no instance at all, FF_GET_PARAMETER and FF_GET_NUM_PARAMETERS may succeed because the
    // dispatcher was initialised above; every other listed code needs an instance.
    EXPECT_TRUE(failed(d.call(c.code, c.input, nullptr)) || c.code == FF_GET_PARAMETER ||
                c.code == FF_GET_NUM_PARAMETERS)
        << "code " << c.code << " without an instance";
  }
  EXPECT_EQ(not_an_instance, 0);
}

// Whether the factory throws std::bad_alloc or returns an empty pointer, the call returns failure
// instead of letting the exception out. Instantiate is tried both with a viewport and with none.
TEST(Dispatcher, AFactoryThatThrowsOrMakesNothingAnswersFailure) {
  PluginDescription throwing = kinds_description();
  throwing.factory = []() -> std::unique_ptr<CFFGLPlugin> { throw std::bad_alloc(); };
  Dispatcher a{throwing};
  EXPECT_TRUE(failed(a.call(FF_INITIALISE_V2, none(), nullptr)));
  FFGLViewportStruct viewport{0, 0, 8, 8};
  EXPECT_TRUE(failed(a.call(FF_INSTANTIATE_GL, ptr(&viewport), nullptr)));

  PluginDescription empty = kinds_description();
  empty.factory = [] { return std::unique_ptr<CFFGLPlugin>(); };
  Dispatcher b{empty};
  EXPECT_TRUE(failed(b.call(FF_INITIALISE_V2, none(), nullptr)));
  EXPECT_TRUE(failed(b.call(FF_INSTANTIATE_GL, ptr(&viewport), nullptr)));
  EXPECT_TRUE(failed(b.call(FF_INSTANTIATE_GL, none(), nullptr)));
}

// Each row holds the index, name, type, default and usage of one parameter, and visibility must be
// FF_TRUE for every one. Text and file defaults come back as pointers to text, "Hello|World" and
// "" respectively, and all others as float bits.
TEST_F(DescribingInstance, RecordsNameTypeDefaultUsageAndVisibilityInDeclarationOrder) {
  const struct {
    FFUInt32 index;
    const char* name;
    FFUInt32 type;
    float defaultValue;
    FFUInt32 usage;
  } rows[] = {
      {kSpacing, "Card_Spacing", FF_TYPE_STANDARD, 34, FF_USAGE_STANDARD},
      {kStyle, "Style", FF_TYPE_OPTION, 1, FF_USAGE_STANDARD},
      {kShowLabels, "Show_Labels", FF_TYPE_BOOLEAN, 1, FF_USAGE_STANDARD},
      {kFlash, "Flash", FF_TYPE_EVENT, 0, FF_USAGE_STANDARD},
      {kKick, "Kick", FF_TYPE_EVENT, 0, FF_USAGE_STANDARD},
      {kTint, "Tint", FF_TYPE_RED, 0.1f, FF_USAGE_STANDARD},
      {kTintGreen, "Tint_Green", FF_TYPE_GREEN, 0.2f, FF_USAGE_STANDARD},
      {kTintBlue, "Tint_Blue", FF_TYPE_BLUE, 0.3f, FF_USAGE_STANDARD},
      {kGlow, "Glow", FF_TYPE_HUE, 0.5f, FF_USAGE_STANDARD},
      {kGlowSaturation, "Glow_Saturation", FF_TYPE_SATURATION, 0.6f, FF_USAGE_STANDARD},
      {kGlowBrightness, "Glow_Brightness", FF_TYPE_BRIGHTNESS, 0.7f, FF_USAGE_STANDARD},
      {kGlowAlpha, "Glow_Alpha", FF_TYPE_ALPHA, 0.8f, FF_USAGE_STANDARD},
      {kCaption, "Caption", FF_TYPE_TEXT, 0, FF_USAGE_STANDARD},
      {kLogo, "Logo", FF_TYPE_FILE, 0, FF_USAGE_STANDARD},
      {kSpectrum, "Spectrum", FF_TYPE_BUFFER, 0, FF_USAGE_FFT},
  };
  ASSERT_EQ(u(FF_GET_NUM_PARAMETERS, none()), kKindsCount);
  for (const auto& r : rows) {
    // Labels every failure in this iteration with the parameter's name.
    SCOPED_TRACE(r.name);
    EXPECT_EQ(name(r.index), r.name);
    EXPECT_EQ(u(FF_GET_PARAMETER_TYPE, u32(r.index)), r.type);
    EXPECT_EQ(u(FF_GET_PARAMETER_USAGE, u32(r.index)), r.usage);
    EXPECT_EQ(u(FF_GET_PARAM_VISIBILITY, u32(r.index)), FF_TRUE);
    FFMixed def = d_.call(FF_GET_PARAMETER_DEFAULT, u32(r.index), nullptr);
    if (r.type == FF_TYPE_TEXT || r.type == FF_TYPE_FILE) {
      EXPECT_STREQ(static_cast<const char*>(def.PointerValue), r.type == FF_TYPE_TEXT ? "Hello|World" : "");
    } else {
      // The default travels as its float bit pattern in the low 32 bits. The next line requires
      // the upper half of the pointer-sized value to be zero, so a host reading the whole pointer
      // sees the same bits.
      EXPECT_EQ(bits_float(def.UIntValue), r.defaultValue);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(def.PointerValue) >> 32, 0u);
    }
  }
}

// kKindsCount is one past the last index and 0xFFFFFFFF the largest index, and both must fail for
// every index query, structure query and string request.
TEST_F(DescribingInstance, AnIndexWithoutARecordFailsForEveryParameterQuery) {
  const FFUInt32 bad = kKindsCount;
  for (FFUInt32 code : {FF_GET_PARAMETER_NAME, FF_GET_PARAMETER_DEFAULT, FF_GET_PARAMETER_TYPE, FF_GET_PARAMETER_USAGE,
                        FF_GET_PARAM_VISIBILITY, FF_GET_NUM_PARAMETER_ELEMENTS, FF_GET_NUM_FILE_PARAMETER_EXTENSIONS,
                        FF_GET_PARAMETER_DISPLAY, FF_GET_PARAMETER, FF_GET_PARAMETER_ELEMENT_DATA_COUNT}) {
    EXPECT_TRUE(failed(d_.call(code, u32(bad), nullptr))) << "code " << code;
    EXPECT_TRUE(failed(d_.call(code, u32(0xFFFFFFFFu), nullptr))) << "code " << code;
  }
  EXPECT_TRUE(failed(set_float(d_, nullptr, bad, 1.0f)));
  GetParameterElementNameStruct element{bad, 0};
  EXPECT_TRUE(failed(d_.call(FF_GET_PARAMETER_ELEMENT_NAME, ptr(&element), nullptr)));
  EXPECT_TRUE(failed(d_.call(FF_GET_PARAMETER_ELEMENT_VALUE, ptr(&element), nullptr)));
  EXPECT_TRUE(failed(d_.call(FF_GET_PARAMETER_ELEMENT_DATA, ptr(&element), nullptr)));
  SetParameterElementValueStruct set_element{bad, 0, mixed_float(1)};
  EXPECT_TRUE(failed(d_.call(FF_SET_PARAMETER_ELEMENT_VALUE, ptr(&set_element), nullptr)));
  GetFileParameterExtensionStruct extension{bad, 0};
  EXPECT_TRUE(failed(d_.call(FF_GET_FILE_PARAMETER_EXTENSION, ptr(&extension), nullptr)));
  char buffer[8] = {};
  GetStringStruct request{bad, buffer, sizeof buffer};
  EXPECT_TRUE(failed(d_.call(FF_GET_PARAMETER_GROUP, ptr(&request), nullptr)));
  EXPECT_TRUE(failed(d_.call(FF_GET_PARAMETER_DISPLAY_NAME, ptr(&request), nullptr)));
  // The buffer was zeroed when declared, so this shows that neither failed string request wrote
  // into it.
  EXPECT_STREQ(buffer, "");

  // Structure-taking codes refuse a null structure.
  for (FFUInt32 code : {FF_SET_PARAMETER, FF_GET_PARAMETER_ELEMENT_NAME, FF_GET_PARAMETER_ELEMENT_VALUE,
                        FF_SET_PARAMETER_ELEMENT_VALUE, FF_GET_FILE_PARAMETER_EXTENSION, FF_GET_PARAMETER_ELEMENT_DATA,
                        FF_GET_PARAMETER_GROUP, FF_GET_PARAMETER_DISPLAY_NAME, FF_GET_RANGE}) {
    // none() gives no structure, and each of these codes must answer failure rather than read
    // through it.
    EXPECT_TRUE(failed(d_.call(code, none(), nullptr))) << "code " << code;
  }
}

TEST_F(DescribingInstance, RangesAreAnnouncedAndAnIndexWithoutARecordGetsZeroToOne) {
  // Prefilled with -5 so that an unwritten field would show in the checks.
  GetRangeStruct range{kSpacing, {-5, -5}};
  EXPECT_TRUE(succeeded(d_.call(FF_GET_RANGE, ptr(&range), nullptr)));
  EXPECT_EQ(range.range.min, 0.0f);
  EXPECT_EQ(range.range.max, 40.0f);
  // Option, boolean, colour and text parameters declare no range and are answered 0 to 1.
  for (FFUInt32 undeclared : {kStyle, kShowLabels, kTint, kCaption}) {
    range = {undeclared, {-5, -5}};
    EXPECT_TRUE(succeeded(d_.call(FF_GET_RANGE, ptr(&range), nullptr)));
    EXPECT_EQ(range.range.min, 0.0f);
    EXPECT_EQ(range.range.max, 1.0f);
  }
  // kKindsCount has no record, so the call fails, yet the fields are still overwritten with 0 and
  // 1 rather than keeping -5.
  range = {kKindsCount, {-5, -5}};
  EXPECT_TRUE(failed(d_.call(FF_GET_RANGE, ptr(&range), nullptr)));
  EXPECT_EQ(range.range.min, 0.0f);
  EXPECT_EQ(range.range.max, 1.0f);
}

// The default 34 lies outside 0..1, so reading back 34 and 12.5 shows values are neither
// normalised nor scaled. The raw answer equals float_bits of the value.
TEST_F(DescribingInstance, RangeValuesTravelUnscaledAsFloatBits) {
  EXPECT_EQ(get_float(d_, nullptr, kSpacing), 34.0f);
  EXPECT_TRUE(succeeded(set_float(d_, nullptr, kSpacing, 12.5f)));
  EXPECT_EQ(get_float(d_, nullptr, kSpacing), 12.5f);
  FFMixed answer = d_.call(FF_GET_PARAMETER, u32(kSpacing), nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(answer.PointerValue), float_bits(12.5f));
}

// 41, +inf and 1e30 clamp to the maximum 40, while -3 and -inf clamp to 0, and 40 itself stays.
// NaN leaves the earlier 12.5 in place, and the call still reports success.
TEST_F(DescribingInstance, RangeValuesOutsideTheRangeAreClampedAndNaNIsIgnored) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float sent, held;
  } cases[] = {{41.0f, 40}, {-3.0f, 0}, {inf, 40}, {-inf, 0}, {1e30f, 40}, {std::nanf(""), 12.5f}, {40.0f, 40}};
  for (const auto& c : cases) {
    set_float(d_, nullptr, kSpacing, 12.5f);
    EXPECT_TRUE(succeeded(set_float(d_, nullptr, kSpacing, c.sent)));
    EXPECT_EQ(get_float(d_, nullptr, kSpacing), c.held) << "sent " << c.sent;
  }
}

// After a valid time of 2.5 and a beat of 128 at phase 0.25, NaN and both infinities are sent as
// time, bpm and phase, and none replaces a stored value. A negative finite time of -4 is accepted,
// so only non-finite input is refused.
TEST(PluginInstance, HostTimeAndBeatThatAreNotFiniteAreIgnored) {
  KindsEffect effect;
  effect.setHostTime(2.5);
  effect.setBeatInfo(128, 0.25f);
  for (double t : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    effect.setHostTime(t);
    effect.setBeatInfo(static_cast<float>(t), static_cast<float>(t));
  }
  EXPECT_EQ(effect.hostTime(), 2.5);
  EXPECT_EQ(effect.bpm(), 128.0f);
  EXPECT_EQ(effect.barPhase(), 0.25f);
  effect.setHostTime(-4);
  EXPECT_EQ(effect.hostTime(), -4.0);
}

// Style has three elements whose values equal their indices, and element 3 fails. When setting,
// 2.9 selects 2, so values are cut toward zero. Values of 3 or more, negative values, NaN and
// infinity all end on element 0.
TEST_F(DescribingInstance, OptionElementsAndFallbackToElementZero) {
  EXPECT_EQ(u(FF_GET_NUM_PARAMETER_ELEMENTS, u32(kStyle)), 3u);
  const char* names[] = {"Boxes", "Crowd", "Clone"};
  for (FFUInt32 e = 0; e < 3; ++e) {
    GetParameterElementNameStruct element{kStyle, e};
    EXPECT_STREQ(static_cast<const char*>(d_.call(FF_GET_PARAMETER_ELEMENT_NAME, ptr(&element), nullptr).PointerValue),
                 names[e]);
    EXPECT_EQ(bits_float(d_.call(FF_GET_PARAMETER_ELEMENT_VALUE, ptr(&element), nullptr).UIntValue),
              static_cast<float>(e));
  }
  GetParameterElementNameStruct beyond{kStyle, 3};
  EXPECT_TRUE(failed(d_.call(FF_GET_PARAMETER_ELEMENT_NAME, ptr(&beyond), nullptr)));
  EXPECT_TRUE(failed(d_.call(FF_GET_PARAMETER_ELEMENT_VALUE, ptr(&beyond), nullptr)));

  const struct {
    float sent, selected;
  } cases[] = {{2.0f, 2},
               {2.9f, 2},
               {0.0f, 0},
               {1.0f, 1},
               {3.0f, 0},
               {3.5f, 0},
               {100.0f, 0},
               {-0.5f, 0},
               {-1.0f, 0},
               {std::nanf(""), 0},
               {std::numeric_limits<float>::infinity(), 0},
               {1e30f, 0}};
  for (const auto& c : cases) {
    // Resetting to element 1 first means a result of 0 comes from the sent value, not from an
    // earlier case.
    set_float(d_, nullptr, kStyle, 1.0f);
    EXPECT_TRUE(succeeded(set_float(d_, nullptr, kStyle, c.sent)));
    EXPECT_EQ(get_float(d_, nullptr, kStyle), c.selected) << "sent " << c.sent;
  }
}

TEST_F(DescribingInstance, SetElementValueChangesOnlyAnExistingElement) {
  // Setting element 2 to 7.25 changes that element's value, and the data query then answers 7, the
  // value cut to an integer.
  SetParameterElementValueStruct set{kStyle, 2, mixed_float(7.25f)};
  EXPECT_TRUE(succeeded(d_.call(FF_SET_PARAMETER_ELEMENT_VALUE, ptr(&set), nullptr)));
  GetParameterElementValueStruct get{kStyle, 2};
  EXPECT_EQ(bits_float(d_.call(FF_GET_PARAMETER_ELEMENT_VALUE, ptr(&get), nullptr).UIntValue), 7.25f);
  EXPECT_EQ(d_.call(FF_GET_PARAMETER_ELEMENT_DATA, ptr(&get), nullptr).UIntValue, 7u);

  // Style has no element 3, and Card_Spacing has no elements at all, so both writes fail.
  set = {kStyle, 3, mixed_float(1.0f)};
  EXPECT_TRUE(failed(d_.call(FF_SET_PARAMETER_ELEMENT_VALUE, ptr(&set), nullptr)));
  set = {kSpacing, 0, mixed_float(1.0f)};
  EXPECT_TRUE(failed(d_.call(FF_SET_PARAMETER_ELEMENT_VALUE, ptr(&set), nullptr)));

  // An audio buffer's elements are filled by the host this way.
  EXPECT_EQ(u(FF_GET_PARAMETER_ELEMENT_DATA_COUNT, u32(kSpectrum)), 8u);
  set = {kSpectrum, 7, mixed_float(-3.0f)};
  EXPECT_TRUE(succeeded(d_.call(FF_SET_PARAMETER_ELEMENT_VALUE, ptr(&set), nullptr)));
  get = {kSpectrum, 7};
  EXPECT_EQ(static_cast<int32_t>(d_.call(FF_GET_PARAMETER_ELEMENT_DATA, ptr(&get), nullptr).UIntValue), -3);
}

// The display name turns underscores into spaces and leaves "Style" as it is, while the name query
// keeps the underscored form.
TEST_F(DescribingInstance, DisplayNamesUseSpacesWhileNamesKeepUnderscores) {
  const struct {
    FFUInt32 index;
    const char* shown;
  } rows[] = {{kSpacing, "Card Spacing"}, {kShowLabels, "Show Labels"}, {kGlowAlpha, "Glow Alpha"}, {kStyle, "Style"}};
  for (const auto& r : rows) {
    char buffer[32];
    std::memset(buffer, 0, sizeof buffer);
    GetStringStruct request{r.index, buffer, sizeof buffer};
    EXPECT_TRUE(succeeded(d_.call(FF_GET_PARAMETER_DISPLAY_NAME, ptr(&request), nullptr)));
    EXPECT_STREQ(buffer, r.shown);
  }
  EXPECT_EQ(name(kSpacing), "Card_Spacing");
}

// The buffer starts as 16 '#' and a terminator, so any byte left unwritten stays '#'. "Logo
// Settings" is 13 characters: size 14 fits it with a terminator, size 13 takes the text alone so
// the '#' after it show, size 4 gives "Logo", and size 0 writes nothing. The display name at size
// 5 becomes "Card " followed by the untouched '#'.
TEST_F(DescribingInstance, GroupsAndDisplayNamesAreCutToTheHostBuffer) {
  const struct {
    FFUInt32 index, code, size;
    const char* expected;  // the buffer's bytes, "#" where nothing was written
  } rows[] = {
      {kLogo, FF_GET_PARAMETER_GROUP, 32, "Logo Settings"},
      {kLogo, FF_GET_PARAMETER_GROUP, 14, "Logo Settings"},
      {kLogo, FF_GET_PARAMETER_GROUP, 13, "Logo Settings###"},  // fills the buffer: no terminator
      {kLogo, FF_GET_PARAMETER_GROUP, 4, "Logo############"},
      {kLogo, FF_GET_PARAMETER_GROUP, 0, "################"},
      {kSpacing, FF_GET_PARAMETER_GROUP, 8, ""},  // no group: an empty text
      {kSpacing, FF_GET_PARAMETER_DISPLAY_NAME, 5, "Card ###########"},
  };
  for (const auto& r : rows) {
    char buffer[17];
    std::memset(buffer, '#', 16);
    buffer[16] = '\0';
    GetStringStruct request{r.index, buffer, r.size};
    EXPECT_TRUE(succeeded(d_.call(r.code, ptr(&request), nullptr)));
    EXPECT_STREQ(buffer, r.expected) << "size " << r.size;
  }
  // A null destination fails even though it comes with a nonzero size.
  GetStringStruct no_buffer{kLogo, nullptr, 8};
  EXPECT_TRUE(failed(d_.call(FF_GET_PARAMETER_GROUP, ptr(&no_buffer), nullptr)));
}

// This project's own code, asked like the group: every slot of a described parameter answers its
// tooltip, others an empty text; a host that never asks is not affected.
TEST_F(DescribingInstance, TooltipsAnswerLikeGroups) {
  // Tint_Blue answers the same text as Tint, and Caption answers an empty text. After the loop,
  // the index equal to the parameter count and a null structure both fail.
  const struct {
    FFUInt32 index;
    const char* expected;
  } rows[] = {{kTint, "Colour laid over the picture"}, {kTintBlue, "Colour laid over the picture"}, {kCaption, ""}};
  for (const auto& r : rows) {
    char buffer[64] = {};
    GetStringStruct request{r.index, buffer, sizeof buffer};
    EXPECT_TRUE(succeeded(d_.call(TV_GET_PARAMETER_TOOLTIP, ptr(&request), nullptr)));
    EXPECT_STREQ(buffer, r.expected) << r.index;
  }
  char buffer[8] = {};
  // The count is fetched at run time, so this index is one past the last parameter whatever the
  // effect declares.
  GetStringStruct past_the_end{u(FF_GET_NUM_PARAMETERS, u32(0)), buffer, sizeof buffer};
  EXPECT_TRUE(failed(d_.call(TV_GET_PARAMETER_TOOLTIP, ptr(&past_the_end), nullptr)));
  EXPECT_TRUE(failed(d_.call(TV_GET_PARAMETER_TOOLTIP, ptr(nullptr), nullptr)));
}

// Logo has two extensions, with "jpg" at index 1. Index 2 fails, and so does any extension of
// Card_Spacing, which is not a file parameter, while Caption reports zero extensions.
TEST_F(DescribingInstance, FileExtensionsOnlyForFileParameters) {
  EXPECT_EQ(u(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, u32(kLogo)), 2u);
  EXPECT_EQ(u(FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, u32(kCaption)), 0u);
  GetFileParameterExtensionStruct request{kLogo, 1};
  EXPECT_STREQ(static_cast<const char*>(d_.call(FF_GET_FILE_PARAMETER_EXTENSION, ptr(&request), nullptr).PointerValue),
               "jpg");
  request = {kLogo, 2};
  EXPECT_TRUE(failed(d_.call(FF_GET_FILE_PARAMETER_EXTENSION, ptr(&request), nullptr)));
  request = {kSpacing, 0};
  EXPECT_TRUE(failed(d_.call(FF_GET_FILE_PARAMETER_EXTENSION, ptr(&request), nullptr)));
}

TEST_F(DescribingInstance, TextAndFileParametersTravelAsText) {
  // Caption's default text is returned by FF_GET_PARAMETER. A path set on Logo comes back
  // unchanged from both the value query and the display query.
  EXPECT_STREQ(static_cast<const char*>(d_.call(FF_GET_PARAMETER, u32(kCaption), nullptr).PointerValue), "Hello|World");
  EXPECT_TRUE(succeeded(set_text(d_, nullptr, kLogo, "/tmp/logo.png")));
  EXPECT_STREQ(static_cast<const char*>(d_.call(FF_GET_PARAMETER, u32(kLogo), nullptr).PointerValue), "/tmp/logo.png");
  EXPECT_STREQ(static_cast<const char*>(d_.call(FF_GET_PARAMETER_DISPLAY, u32(kLogo), nullptr).PointerValue),
               "/tmp/logo.png");
  // A null text clears the value rather than being read.
  EXPECT_TRUE(succeeded(set_text(d_, nullptr, kCaption, nullptr)));
  EXPECT_STREQ(static_cast<const char*>(d_.call(FF_GET_PARAMETER, u32(kCaption), nullptr).PointerValue), "");
}

// Values are shown with "%f" in 16 bytes. 123456789012 stored as a float is 123456790528, whose
// "%f" form "123456790528.000000" has 19 characters, so only the first 15 fit before the
// terminator. Option and boolean values are shown as plain numbers too.
TEST_F(DescribingInstance, DisplayTextFormatsNumbersIntoSixteenBytes) {
  const struct {
    FFUInt32 index;
    float value;
    const char* shown;
  } rows[] = {{kSpacing, 12.5f, "12.500000"},
              {kTint, 123456789012.0f, "123456790528.00"},  // "%f" cut to 15 characters
              {kStyle, 2.0f, "2.000000"},
              {kShowLabels, 0.0f, "0.000000"},
              {kTintBlue, 0.25f, "0.250000"}};
  for (const auto& r : rows) {
    set_float(d_, nullptr, r.index, r.value);
    EXPECT_STREQ(static_cast<const char*>(d_.call(FF_GET_PARAMETER_DISPLAY, u32(r.index), nullptr).PointerValue),
                 r.shown);
  }
}

// Four texts of different kinds are fetched before any is read, and all must still hold. So each
// kind keeps its own storage, and a call of another kind does not overwrite it.
TEST_F(DescribingInstance, ReturnedTextsStayValidUntilTheNextCallOfTheSameKind) {
  const char* param_name =
      static_cast<const char*>(d_.call(FF_GET_PARAMETER_NAME, u32(kSpacing), nullptr).PointerValue);
  const char* shown = static_cast<const char*>(d_.call(FF_GET_PARAMETER_DISPLAY, u32(kSpacing), nullptr).PointerValue);
  GetParameterElementNameStruct element{kStyle, 0};
  const char* element_name =
      static_cast<const char*>(d_.call(FF_GET_PARAMETER_ELEMENT_NAME, ptr(&element), nullptr).PointerValue);
  GetFileParameterExtensionStruct extension{kLogo, 0};
  const char* ext =
      static_cast<const char*>(d_.call(FF_GET_FILE_PARAMETER_EXTENSION, ptr(&extension), nullptr).PointerValue);
  EXPECT_STREQ(param_name, "Card_Spacing");
  EXPECT_STREQ(shown, "34.000000");
  EXPECT_STREQ(element_name, "Boxes");
  EXPECT_STREQ(ext, "png");
}

// Runs on the plugin directly, with no dispatcher. Text access to a float parameter fails or gives
// null, an index past the end gives null, and float access to a text parameter fails and leaves
// the output at -1. Access of the matching kind works.
TEST(PluginInstance, TextAccessToANonTextParameterAndFloatAccessToATextParameterFail) {
  KindsEffect effect;
  EXPECT_EQ(effect.setTextParameter(kSpacing, "12"), FF_FAIL);
  EXPECT_EQ(effect.getTextParameter(kSpacing), nullptr);
  EXPECT_EQ(effect.getTextParameter(kKindsCount), nullptr);
  float value = -1;
  EXPECT_EQ(effect.setFloatParameter(kCaption, 1.0f), FF_FAIL);
  EXPECT_EQ(effect.getFloatParameter(kCaption, &value), FF_FAIL);
  EXPECT_EQ(value, -1.0f);
  float spacing = 0;
  ASSERT_EQ(effect.getFloatParameter(kSpacing, &spacing), FF_SUCCESS);
  EXPECT_EQ(spacing, 34.0f);
  EXPECT_STREQ(effect.getTextParameter(kCaption), "Hello|World");
}

// This effect answers the short-name query with a null pointer.
TEST_F(DescribingInstance, ShortNameIsNone) {
  FFMixed answer = d_.call(FF_GET_PLUGIN_SHORT_NAME, none(), nullptr);
  EXPECT_EQ(answer.PointerValue, nullptr);
}

}  // namespace
