#!/usr/bin/env bash
# Cross-builds the Windows DLL, tarn-host.exe and the Windows tests with mingw-w64 in build-win/, then
# runs that suite under wine inside one Xvfb display (OpenGL through Mesa).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TV_WIN_BUILD_DIR:-build-win}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake -DTV_BUILD_BENCH=OFF
cmake --build "$build" -j2

# One display and one wine session for the whole run: --init makes the prefix and keeps the server
# and its system processes alive between the test programs; -k ends them before the display goes.
export WINEPREFIX="$PWD/$build/wine-prefix"
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" bash -c '
  set -u
  bash tests/win/wine-run.sh --init
  # A wine process is now and then killed while exiting on a loaded machine after its work passed;
  # a second run tells that apart from a real failure.
  ctest --test-dir "$0" --output-on-failure -j2 --repeat until-pass:2
  status=$?
  wineserver -k
  exit $status' "$build"
