#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite.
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

# The libFuzzer targets, briefly, in a clang build of their own.
bash scripts/test-fuzz.sh

# The Windows DLL, cross-built and tested under wine.
say "cross-building the Windows DLL and testing it under wine"
bash scripts/test-windows.sh
