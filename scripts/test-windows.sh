#!/usr/bin/env bash
# Cross-builds the Windows DLL, tarn-host.exe and the Windows tests with mingw-w64 in build-win/, then
# runs that suite under wine inside one Xvfb display (OpenGL through Mesa).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TV_WIN_BUILD_DIR:-build-win}

# The names of the failed tests in a CTest log whose failure is the wine exit symptom: the test
# program printed GoogleTest's pass summary and no failure, yet its wine process did not end
# cleanly (now and then wine is killed while exiting on a loaded machine). A timeout, a crash
# report or a failed test is never this symptom.
wine_exit_failures() {
  local console=$1 details=$2
  sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Failed)$/\1/p' "$console" | while read -r name; do
    output=$(awk -v test="$name" '
      $0 ~ "^[0-9]+/[0-9]+ Test: " && substr($0, index($0, "Test: ") + 6) == test { inside = 1; next }
      inside && /^<end of output>$/ { exit }
      inside { print }' "$details")
    if grep -q '^\[  PASSED  \]' <<<"$output" && ! grep -q '^\[  FAILED  \]' <<<"$output"; then
      echo "$name"
    fi
  done
}

# Inside the display: one wine session for the whole run. --init makes the prefix and keeps the
# server and its system processes alive between the test programs; -k ends them before the display goes.
if [ "${1:-}" = --under-display ]; then
  set +e
  bash tests/win/wine-run.sh --init
  console="$build/ctest-console.log"
  ctest --test-dir "$build" --output-on-failure -j2 2>&1 | tee "$console"
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    failed=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) ([^)]*)$/\1/p' "$console" | sort)
    symptom=$(wine_exit_failures "$console" "$build/Testing/Temporary/LastTest.log" | sort)
    if [ -n "$failed" ] && [ "$failed" = "$symptom" ]; then
      echo "Only the wine exit symptom failed; running these once more:"
      echo "$symptom"
      ctest --test-dir "$build" --output-on-failure --rerun-failed
      status=$?
    fi
  fi
  wineserver -k
  exit "$status"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake -DTV_BUILD_BENCH=OFF
cmake --build "$build" -j2

export WINEPREFIX="$PWD/$build/wine-prefix"
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" bash scripts/test-windows.sh --under-display
