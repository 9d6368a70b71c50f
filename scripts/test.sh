#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=${TV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2

# The libFuzzer targets, briefly, in a clang build of their own.
bash scripts/test-fuzz.sh

# The Windows DLL, cross-built and tested under wine.
bash scripts/test-windows.sh
