#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite, then the sanitizer and fuzz
# runs and the Windows suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=${TV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2

# The unit and GL tests under the sanitizers, the threaded ones under ThreadSanitizer, the fuzz targets.
bash scripts/test-sanitizers.sh

# The Windows DLL, cross-built and tested under wine.
bash scripts/test-windows.sh
