// Where the user's TarnFX files are looked for on Windows: the shell's documents folder, then
// OneDrive, USERPROFILE and PUBLIC. Each test runs in a process of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/wide.h"

namespace {

std::string shell_documents() {
  wchar_t path[MAX_PATH] = {};
  using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
  HMODULE shell = LoadLibraryW(L"shell32.dll");
  auto get = reinterpret_cast<GetFolderPath>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetFolderPathW")));
  const bool found = get && SUCCEEDED(get(nullptr, 0x0005 /* CSIDL_PERSONAL */, nullptr, 0, path));
  FreeLibrary(shell);
  return found ? platform::wide_to_utf8(path) : std::string();
}

void set_env(const wchar_t* name, const wchar_t* value) { ASSERT_TRUE(SetEnvironmentVariableW(name, value) || !value); }

TEST(DocumentsFolders, ShellFolderThenOneDriveUserProfileAndPublic) {
  const std::string shell = shell_documents();
  ASSERT_FALSE(shell.empty());
  set_env(L"OneDrive", L"C:\\Users\\Zo\u00EB\\OneDrive");
  set_env(L"USERPROFILE", L"C:\\Users\\Zo\u00EB");
  set_env(L"PUBLIC", L"C:\\Users\\Public");
  const std::vector<std::string> expected = {
      shell + "\\TarnFX\\",
      "C:\\Users\\Zo\xC3\xAB\\OneDrive\\Documents\\TarnFX\\",
      "C:\\Users\\Zo\xC3\xAB\\Documents\\TarnFX\\",
      "C:\\Users\\Public\\Documents\\TarnFX\\",
  };
  EXPECT_EQ(platform::documents_folders(), expected);

  // Built once: later changes to the environment do not reach the list.
  set_env(L"OneDrive", nullptr);
  set_env(L"USERPROFILE", L"X:\\elsewhere");
  EXPECT_EQ(platform::documents_folders(), expected);
}

TEST(DocumentsFolders, UnsetVariablesAreLeftOut) {
  set_env(L"OneDrive", nullptr);
  set_env(L"USERPROFILE", nullptr);
  set_env(L"PUBLIC", L"P:\\");
  std::vector<std::string> expected;
  if (const std::string shell = shell_documents(); !shell.empty()) expected.push_back(shell + "\\TarnFX\\");
  expected.push_back("P:\\\\Documents\\TarnFX\\");
  EXPECT_EQ(platform::documents_folders(), expected);
}

}  // namespace
