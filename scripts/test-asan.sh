#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build folder of their own (build-asan/), and runs the whole suite there: a heap use after free,
# an overflow or undefined behaviour ends its test with the sanitizer's report and fails the run.
# Leaks are not checked: the platform's drivers and Qt keep allocations to the end of the process.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build-asan}
FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# A test group counts as hung after as long as in the normal build (VELMORA_TEST_TIMEOUT, seconds):
# under the sanitizers the slowest group takes about a tenth of it on an idle machine, so a busy
# one keeps a wide margin.
TIMEOUT=${VELMORA_TEST_TIMEOUT:-900}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="$FLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$FLAGS" \
    -DVELMORA_TEST_TIMEOUT="$TIMEOUT"
else
  cmake -DVELMORA_TEST_TIMEOUT="$TIMEOUT" "$BUILD_DIR" >/dev/null
fi
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:halt_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BUILD_DIR"
ctest -j "${JOBS:-$(nproc)}" --output-on-failure "$@"
