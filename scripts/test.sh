#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite, then the sanitizer and fuzz
# runs and the Windows suite.
set -euo pipefail
cd "$(dirname "$0")/.."

say() { echo "test.sh: $*"; }

say "setting up the machine (scripts/setup.sh)"
bash scripts/setup.sh

build=${TV_BUILD_DIR:-build}
say "configuring the build in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
say "building everything (the longest step on a fresh machine)"
cmake --build "$build" -j2
say "running the test suite"
ctest --test-dir "$build" --output-on-failure -j2

say "building the detector and its tests with Clang and running them"
# The detector's kernels carry per-function target attributes so Clang builds them too: build them
# and their tests with Clang and run those.
cmake -S . -B "$build-clang" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTV_BUILD_BENCH=OFF
cmake --build "$build-clang" -j2 --target detector_tests detector_allocation_tests
"$build-clang/tests/unit/detector/detector_tests"
"$build-clang/tests/unit/detector/detector_allocation_tests"

say "running the tests under AddressSanitizer and ThreadSanitizer, and the fuzz targets briefly"
bash scripts/test-sanitizers.sh asan tsan fuzz

# The Windows DLL, cross-built and tested under wine.
say "cross-building the Windows DLL and testing it under wine"
bash scripts/test-windows.sh
