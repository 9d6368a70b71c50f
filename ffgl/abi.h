// The FFGL 2 binary interface as hosts see it: entry-point types, function codes, structures and
// constants. Shared by the plugin side (plugin/, ffgl/) and by tarn-host, which drives any plugin.
#pragma once

#include <cstdint>

namespace ffgl {

using FFUInt32 = uint32_t;
using FFInstanceID = void*;

// One argument or result word: a code passes either a 32-bit value or a pointer, and each function
// code fixes which half is read.
union FFMixed {
  FFUInt32 UIntValue;
  void* PointerValue;
};
// Hosts pass this union by value as a single register-sized word, so it must be exactly the size
// of a pointer.
static_assert(sizeof(FFMixed) == sizeof(void*), "FFMixed is pointer-sized");

using PlugMainFn = FFMixed (*)(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID);
using LogCallbackFn = void (*)(const char* message);

constexpr FFUInt32 FF_SUCCESS = 0;
// All bits set, so a pointer-sized result is never confused with success (0) or with FF_TRUE (1).
constexpr FFUInt32 FF_FAIL = 0xFFFFFFFFu;
constexpr FFUInt32 FF_TRUE = 1;
constexpr FFUInt32 FF_FALSE = 0;
constexpr FFUInt32 FF_SUPPORTED = 1;
constexpr FFUInt32 FF_UNSUPPORTED = 0;

// The codes plugMain is called with; the gaps in the numbering are codes this interface does not
// define.
enum FunctionCode : FFUInt32 {
  FF_GET_INFO = 0,
  FF_INITIALISE = 1,
  FF_DEINITIALISE = 2,
  FF_PROCESS_FRAME = 3,
  FF_GET_NUM_PARAMETERS = 4,
  FF_GET_PARAMETER_NAME = 5,
  FF_GET_PARAMETER_DEFAULT = 6,
  FF_GET_PARAMETER_DISPLAY = 7,
  FF_SET_PARAMETER = 8,
  FF_GET_PARAMETER = 9,
  FF_GET_PLUGIN_CAPS = 10,
  FF_GET_EXTENDED_INFO = 13,
  FF_PROCESS_FRAME_COPY = 14,
  FF_GET_PARAMETER_TYPE = 15,
  FF_GET_IN_PARAMETER_USAGE = 16,
  FF_PROCESS_OPENGL = 17,
  FF_INSTANTIATE_GL = 18,
  FF_DEINSTANTIATE_GL = 19,
  FF_SET_TIME = 20,
  FF_CONNECT = 21,
  FF_DISCONNECT = 22,
  FF_RESIZE = 23,
  FF_GET_NUM_PARAMETER_ELEMENTS = 31,
  FF_GET_PARAMETER_USAGE = 32,
  FF_GET_PLUGIN_SHORT_NAME = 33,
  FF_INITIALISE_V2 = 34,
  FF_GET_PARAMETER_ELEMENT_NAME = 35,
  FF_GET_PARAMETER_ELEMENT_VALUE = 36,
  FF_SET_PARAMETER_ELEMENT_VALUE = 37,
  FF_SET_BEATINFO = 38,
  FF_SET_HOSTINFO = 39,
  FF_SET_SAMPLERATE = 40,
  FF_GET_RANGE = 41,
  FF_GET_THUMBNAIL = 42,
  FF_GET_NUM_FILE_PARAMETER_EXTENSIONS = 43,
  FF_GET_FILE_PARAMETER_EXTENSION = 44,
  FF_GET_PARAM_VISIBILITY = 45,
  FF_GET_PARAMETER_EVENTS = 46,
  FF_GET_PARAMETER_ELEMENT_DATA_COUNT = 47,
  FF_GET_PARAMETER_ELEMENT_DATA = 48,
  FF_ENABLE_PLUGIN_CAP = 49,
  FF_GET_PARAMETER_GROUP = 50,
  FF_GET_PARAMETER_DISPLAY_NAME = 51,
  // Not FFGL: this project's own code, asked as 50 and 51 are, for a parameter's one-line tooltip.
  // Far above FFGL's codes, so no host asks it by chance; other plugins answer failure.
  TV_GET_PARAMETER_TOOLTIP = 0x54560001,
};

// Capabilities a host can ask about with FF_GET_PLUGIN_CAPS; for the input-frame pair the answer
// is a count rather than a yes or no.
enum Capability : FFUInt32 {
  FF_CAP_SET_TIME = 5,
  FF_CAP_MINIMUM_INPUT_FRAMES = 10,
  FF_CAP_MAXIMUM_INPUT_FRAMES = 11,
  FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION = 16,
};

// Types 100 and up mark text values, which are passed as string pointers rather than as float
// bits.
enum ParameterType : FFUInt32 {
  FF_TYPE_BOOLEAN = 0,
  FF_TYPE_EVENT = 1,
  FF_TYPE_RED = 2,
  FF_TYPE_GREEN = 3,
  FF_TYPE_BLUE = 4,
  FF_TYPE_XPOS = 5,
  FF_TYPE_YPOS = 6,
  FF_TYPE_STANDARD = 10,
  FF_TYPE_OPTION = 11,
  FF_TYPE_BUFFER = 12,
  FF_TYPE_INTEGER = 13,
  FF_TYPE_FILE = 14,
  FF_TYPE_TEXT = 100,
  FF_TYPE_HUE = 200,
  FF_TYPE_SATURATION = 201,
  FF_TYPE_BRIGHTNESS = 202,
  FF_TYPE_ALPHA = 203,
};

enum ParameterUsage : FFUInt32 { FF_USAGE_STANDARD = 0, FF_USAGE_FFT = 1 };

enum PluginType : FFUInt32 { FF_EFFECT = 0, FF_SOURCE = 1, FF_MIXER = 2 };

// Bits of ParamEventStruct::eventFlags, which can be combined: visibility and value changed
// together give 0x05.
constexpr uint64_t FF_EVENT_FLAG_VISIBILITY = 0x01;
constexpr uint64_t FF_EVENT_FLAG_DISPLAY_NAME = 0x02;
constexpr uint64_t FF_EVENT_FLAG_VALUE = 0x04;

struct PluginInfoStruct {
  FFUInt32 APIMajorVersion;
  FFUInt32 APIMinorVersion;
  // The ID is exactly four characters and the name exactly sixteen, padded rather than terminated.
  char PluginUniqueID[4];  // not NUL-terminated
  char PluginName[16];     // not NUL-terminated
  FFUInt32 PluginType;
};

// The two strings belong to the plugin and must outlive the calls that return this structure.
struct PluginExtendedInfoStruct {
  FFUInt32 PluginMajorVersion;
  FFUInt32 PluginMinorVersion;
  const char* Description;
  const char* About;
  FFUInt32 FreeFrameExtendedDataSize;
  void* FreeFrameExtendedDataBlock;
};

struct SetParameterStruct {
  FFUInt32 ParameterNumber;
  FFMixed NewParameterValue;
};

struct FFGLViewportStruct {
  FFUInt32 x, y, width, height;
};

// Width and Height are the picture's size; HardwareWidth and HardwareHeight are the allocated
// texture's, which can be larger.
struct FFGLTextureStruct {
  FFUInt32 Width, Height;
  FFUInt32 HardwareWidth, HardwareHeight;
  FFUInt32 Handle;
};

// HostFBO is the framebuffer the host expects the frame drawn into, and inputTextures holds
// numInputTextures pointers.
struct ProcessOpenGLStruct {
  FFUInt32 numInputTextures;
  FFGLTextureStruct** inputTextures;
  FFUInt32 HostFBO;
};

struct RangeStruct {
  float min, max;
};
struct GetRangeStruct {
  FFUInt32 parameterNumber;
  RangeStruct range;
};

struct GetParameterElementNameStruct {
  FFUInt32 ParameterNumber;
  FFUInt32 ElementNumber;
};
using GetParameterElementValueStruct = GetParameterElementNameStruct;

struct SetParameterElementValueStruct {
  FFUInt32 ParameterNumber;
  FFUInt32 ElementNumber;
  FFMixed NewParameterValue;
};

struct GetFileParameterExtensionStruct {
  FFUInt32 ParameterNumber;
  FFUInt32 ExtensionNumber;
};

// maxToWrite is the buffer's capacity in bytes, terminator included if one fits.
struct GetStringStruct {
  FFUInt32 parameterNumber;
  char* stringBuffer;
  FFUInt32 maxToWrite;
};

struct GetThumbnailStruct {
  FFUInt32 width;
  FFUInt32 height;
  void* rgbaPixelBuffer;
};

struct ParamEventStruct {
  FFUInt32 ParameterNumber;
  uint64_t eventFlags;
};
// Read with events null to learn how many are pending; then passed with an array of numEvents
// slots to be filled.
struct GetParamEventsStruct {
  FFUInt32 numEvents;
  ParamEventStruct* events;
};

// Tempo in beats per minute and the position within the current bar.
struct SetBeatinfoStruct {
  float bpm;
  float barPhase;
};

struct SetHostinfoStruct {
  const char* name;
  const char* version;
};

struct SetSampleRateStruct {
  FFUInt32 SampleRate;
};

// The layouts hosts rely on (x86-64).
static_assert(sizeof(PluginInfoStruct) == 32, "plugin information layout");
// 4 + 4 + 8 + 8 + 4, then 4 bytes of padding to align the pointer, then 8, giving 40.
static_assert(sizeof(PluginExtendedInfoStruct) == 40, "extended information layout");
// The 4-byte number is padded to 8 so that the pointer-sized union after it is aligned.
static_assert(sizeof(SetParameterStruct) == 16, "set parameter layout");
static_assert(sizeof(FFGLViewportStruct) == 16, "viewport layout");
static_assert(sizeof(FFGLTextureStruct) == 20, "texture layout");
// 4, padding 4, pointer 8, then 4 and a tail of 4 to round up to 8-byte alignment, giving 24.
static_assert(sizeof(ProcessOpenGLStruct) == 24, "process OpenGL layout");
// No pointers inside, so three 4-byte fields pack to 12 with no padding.
static_assert(sizeof(GetRangeStruct) == 12, "range layout");
static_assert(sizeof(GetParameterElementNameStruct) == 8, "element name layout");
static_assert(sizeof(SetParameterElementValueStruct) == 16, "set element value layout");
static_assert(sizeof(GetFileParameterExtensionStruct) == 8, "file extension layout");
// 4 padded to 8, a pointer of 8, then 4 padded to 8, giving 24.
static_assert(sizeof(GetStringStruct) == 24, "string request layout");
static_assert(sizeof(GetThumbnailStruct) == 16, "thumbnail layout");
static_assert(sizeof(SetBeatinfoStruct) == 8, "beat information layout");
static_assert(sizeof(SetHostinfoStruct) == 16, "host information layout");
static_assert(sizeof(SetSampleRateStruct) == 4, "sample rate layout");

}  // namespace ffgl
