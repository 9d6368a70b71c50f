#!/usr/bin/env bash
# Sets up the machine, builds the plugin and tarn-host, and renders the built-in demo through the
# plugin to out/demo.mp4 (10 s, 1280x720, 30 fps).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=${TV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2 --target tarn-host
"$build/apps/tarn-host/tarn-host" --sync
