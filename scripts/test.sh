#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=${TV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2

# The detector's kernels carry per-function target attributes so Clang builds them too: build them
# and their tests with Clang and run those.
cmake -S . -B "$build-clang" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTV_BUILD_BENCH=OFF
cmake --build "$build-clang" -j2 --target detector_tests detector_allocation_tests
"$build-clang/tests/unit/detector/detector_tests"
"$build-clang/tests/unit/detector/detector_allocation_tests"

# The Windows DLL, cross-built and tested under wine.
bash scripts/test-windows.sh
