#!/usr/bin/env bash
# The unit and GL tests again under AddressSanitizer + UndefinedBehaviorSanitizer, the detection
# worker, gate, readback and multi-instance tests under ThreadSanitizer, and short runs of the fuzz
# targets (clang's libFuzzer). Each in a build folder of its own that builds only the programs it runs.
#
#   scripts/test-sanitizers.sh [asan] [tsan] [fuzz]     (all three when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
steps=" ${*:-asan tsan fuzz} "

common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_BUILD_BENCH=OFF)
# Tests of programs these folders do not build, and checks that run none of our C++.
skip='_NOT_BUILT$|^training\.|^text_folding_table_is_generated$'

if [[ $steps == *" asan "* ]]; then
asan=${TV_ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$asan" "${common[@]}" -DTV_SANITIZE=ON
cmake --build "$asan" -j2 --target unit_gl_tests
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$asan" --output-on-failure -j2 -E "$skip"
fi

if [[ $steps == *" tsan "* ]]; then
# Mesa's driver races with itself when GL objects are deleted; the suppressions name only its library.
tsan=${TV_TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$tsan" "${common[@]}" -DTV_TSAN=ON
cmake --build "$tsan" -j2 --target face_detection_tests face_tracking_tests face_layout_tests face_readback_gl_test face_frame_gl_test face_instances_gl_test
TSAN_OPTIONS="suppressions=$PWD/scripts/tsan-mesa.supp" \
  ctest --test-dir "$tsan" --output-on-failure -j2 -E "$skip"
fi

if [[ $steps == *" fuzz "* ]]; then
fuzz=${TV_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$fuzz" "${common[@]}" -DTV_FUZZ=ON
cmake --build "$fuzz" -j2 --target fuzz_tests
ctest --test-dir "$fuzz" --output-on-failure -R '^fuzz_'
fi
