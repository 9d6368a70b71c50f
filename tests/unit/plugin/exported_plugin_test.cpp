// The built plugin library as a host loads it: only plugMain and SetLogCallback, the identity record
// byte for byte, and the answers that need no GL.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "ffgl/abi.h"

namespace {

using namespace ffgl;

// Opens the built library at TV_PLUGIN_PATH before each test, resolving plugMain the way a host
// would, and closes it after.
class ExportedPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves every symbol at load, so an unresolvable one fails here. RTLD_LOCAL keeps
    // the library's symbols out of lookups by libraries loaded later.
    library_ = dlopen(TV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    plugMain_ = reinterpret_cast<PlugMainFn>(dlsym(library_, "plugMain"));
    ASSERT_NE(plugMain_, nullptr);
  }
  void TearDown() override {
    if (library_) dlclose(library_);
  }
  FFMixed call(FFUInt32 code, FFUInt32 value = 0) {
    FFMixed input;
    // PointerValue is cleared before UIntValue is set, so the bytes of the union that the integer
    // does not cover are zero.
    input.PointerValue = nullptr;
    input.UIntValue = value;
    return plugMain_(code, input, nullptr);
  }

  void* library_ = nullptr;
  PlugMainFn plugMain_ = nullptr;
};

TEST_F(ExportedPlugin, ExportsOnlyTheTwoEntryPoints) {
  EXPECT_NE(dlsym(library_, "SetLogCallback"), nullptr);
  // These internal names must not be reachable through dlsym.
  for (const char* hidden : {"_ZN4ffgl10DispatcherC1ENS_17PluginDescriptionE", "gladLoadGL", "tv_face_glsl"}) {
    EXPECT_EQ(dlsym(library_, hidden), nullptr) << hidden;
  }
  auto set_log = reinterpret_cast<void (*)(LogCallbackFn)>(dlsym(library_, "SetLogCallback"));
  // Setting a callback and then clearing it with null must both return normally.
  set_log([](const char*) {});
  set_log(nullptr);
}

TEST_F(ExportedPlugin, InformationRecordBytes) {
  const auto* info = static_cast<const unsigned char*>(call(FF_GET_INFO).PointerValue);
  ASSERT_NE(info, nullptr);
  // Zero-filled, so the four name bytes after the twelve characters compare as 0.
  unsigned char expected[32] = {};
  const uint32_t major = 2, minor = 1, type = 0;
  std::memcpy(expected, &major, 4);
  std::memcpy(expected + 4, &minor, 4);
  std::memcpy(expected + 8, "QKV2", 4);
  std::memcpy(expected + 12, "Tarn Vistara", 12);  // the rest of the 16-byte name stays 0
  std::memcpy(expected + 28, &type, 4);
  EXPECT_EQ(std::memcmp(info, expected, sizeof expected), 0);

  const auto* extended = static_cast<const PluginExtendedInfoStruct*>(call(FF_GET_EXTENDED_INFO).PointerValue);
  ASSERT_NE(extended, nullptr);
  EXPECT_EQ(extended->PluginMajorVersion, 1u);
  EXPECT_EQ(extended->PluginMinorVersion, 0u);
  EXPECT_STREQ(extended->Description, "");
  EXPECT_STREQ(extended->About, "");
  EXPECT_EQ(extended->FreeFrameExtendedDataSize, 0u);
  EXPECT_EQ(extended->FreeFrameExtendedDataBlock, nullptr);
}

TEST_F(ExportedPlugin, CapabilitiesAndDescribingInstance) {
  EXPECT_EQ(call(FF_GET_PLUGIN_CAPS, FF_CAP_SET_TIME).UIntValue, 1u);
  EXPECT_EQ(call(FF_GET_PLUGIN_CAPS, FF_CAP_MINIMUM_INPUT_FRAMES).UIntValue, 1u);
  EXPECT_EQ(call(FF_GET_PLUGIN_CAPS, FF_CAP_MAXIMUM_INPUT_FRAMES).UIntValue, 1u);
  EXPECT_EQ(call(FF_GET_PLUGIN_CAPS, FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION).UIntValue, 0u);
  // The older initialise call reports FF_FAIL in the pointer field. The V2 call succeeds with
  // null, and the later deinitialise is expected to return null too.
  EXPECT_EQ(call(FF_INITIALISE).PointerValue, reinterpret_cast<void*>(uintptr_t{FF_FAIL}));
  ASSERT_EQ(call(FF_INITIALISE_V2).PointerValue, nullptr);
  FFMixed count = call(FF_GET_NUM_PARAMETERS);
  // The count comes back in the pointer field, not in UIntValue.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(count.PointerValue), 60u);  // Face's 39, the logo's 6, the framework's 15
  EXPECT_EQ(call(FF_DEINITIALISE).PointerValue, nullptr);
}

}  // namespace
