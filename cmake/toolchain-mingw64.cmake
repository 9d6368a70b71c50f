# Cross build for Windows x86-64 with Debian's mingw-w64 (posix threads for std::thread and std::mutex).
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC for Windows keeps the stack only 16-byte aligned, yet spills AVX registers with aligned moves
# (GCC bug 54412); the assembler turns them into unaligned ones so the AVX kernels cannot fault.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

# The C and C++ runtimes and winpthread go inside each binary: a user's machine needs nothing but
# system DLLs and its GL driver.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Debian's header-only and source packages, adapted to the cross build. /usr/include itself must
# never be searched (glibc's headers would shadow the Windows ones): mingw-packages/include links
# only the header-only libraries' folders.
set(tv_mingw_packages ${CMAKE_CURRENT_LIST_DIR}/mingw-packages)
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${tv_mingw_packages}/include)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${tv_mingw_packages}/include)
set(CLI11_DIR ${tv_mingw_packages})
set(nlohmann_json_DIR ${tv_mingw_packages})
set(GTest_DIR ${tv_mingw_packages})
set(ENV{PKG_CONFIG_LIBDIR} ${tv_mingw_packages}/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# Test discovery runs at test time, when wine and the display are up, not at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# Windows programs of this build run under wine: tests, test discovery and tarn-host.exe.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/win/wine-run.sh)
