#!/usr/bin/env bash
# Installs the Debian packages that building, testing, the demo and the benchmarks use, and nothing else.
# Safe to run again: apt-get skips what is already there.
#
#   scripts/setup.sh          everything
#   scripts/setup.sh demo     only what configuring, building and rendering the demo need
set -euo pipefail
case "${1:-}" in
  "" | demo) ;;
  *) echo "usage: scripts/setup.sh [demo]" >&2; exit 2 ;;
esac

packages=(
  # Building: compilers, CMake with Ninja, pkg-config for stb's module.
  build-essential cmake ninja-build pkg-config
  # Tests: GoogleTest. Benchmarks of the detector's kernels: Google Benchmark. Both are configured
  # with every build.
  libgtest-dev libbenchmark-dev
  # The GL 4.1 core loader, generated at build time.
  python3-glad
  # Headless OpenGL for tarn-host, the GL tests and the benchmarks: EGL on Mesa's llvmpipe.
  libegl-dev libegl-mesa0 libgl1-mesa-dri
  # Pictures and fonts (stb), command lines, JSON.
  libstb-dev libcli11-dev nlohmann-json3-dev
  # tarn-host reads and writes video through the ffmpeg and ffprobe programs.
  ffmpeg
  # The demo's and the contact sheet's photograph (skimage); the sheets' grids (PIL).
  python3-skimage python3-pil
  # tarn-live's window and parameter panel (configured with every build).
  libglfw3-dev libimgui-dev
)
if [ "${1:-}" != demo ]; then
  packages+=(
    # Detector training and its checks in the test suite.
    python3-torch python3-numpy python3-opencv
    # The Windows DLL: cross-built with mingw, tested under wine in a virtual X display.
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 xvfb xauth
    # tarn-live's tests press keys in its window under Xvfb.
    xdotool
    # Fuzzing (libFuzzer) and sanitizer runs.
    clang libclang-rt-14-dev
  )
fi

missing=()
# npm comes with the machine's Node.js; Debian's own npm would conflict with it.
command -v npm >/dev/null || packages+=(nodejs npm)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  echo "setup.sh: installing ${#missing[@]} Debian packages and what they need (minutes on a fresh machine)"
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The fonts embedded into the plugin come from npm, pinned by text/fonts/package-lock.json.
if ! command -v npm >/dev/null; then
  echo "setup.sh: npm is not installed; it is needed to fetch the embedded fonts (text/fonts)" >&2
  exit 1
fi
fonts_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/text/fonts"
# npm writes node_modules/.package-lock.json on every install: newer than the lockfile means current.
if [ ! "$fonts_dir/node_modules/.package-lock.json" -nt "$fonts_dir/package-lock.json" ]; then
  echo "setup.sh: fetching the embedded fonts (npm ci in text/fonts)"
  (cd "$fonts_dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >/dev/null)
fi
