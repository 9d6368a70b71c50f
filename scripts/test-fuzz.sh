#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a folder of their own and runs each for a bounded time
# over its seeds (the fuzz_* tests). Only the fuzz targets and their seed writers are built.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TV_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_FUZZ=ON
targets=$(cmake --build "$build" --target help | grep -oE '^(fuzz|make)_[a-z_]+' | sort -u)
cmake --build "$build" -j2 --target $targets
ctest --test-dir "$build" --output-on-failure -R '^fuzz_'
