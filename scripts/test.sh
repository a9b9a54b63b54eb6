#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs the tests under a
# virtual X server (the rendering tests open real GL windows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZERV_BUILD_DIR:-$root/build}
# Three build flavours (plain, thread and address sanitizers) share the
# compiler cache, about 0.9 GB together: 6 GB keeps them and a few versions
# of each without filling a small disk.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-6G}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
export ALSOFT_DRIVERS=null
# Every core already runs a test program: Mesa's software renderer draws on
# the program's own thread instead of starting drawing threads of its own
# (the number sweep takes about a quarter less processor time so).
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
cd "$build"
# -noreset: the server would reset whenever a test closes its last window,
# and a window opened meanwhile would fail.
xvfb-run -a -s "-screen 0 1280x720x24 -noreset" ctest --output-on-failure --parallel "$(nproc)" "$@"

# The threaded collision code once more under ThreadSanitizer, in a build
# folder of its own with only that test program.
tsan=${ZERV_TSAN_BUILD_DIR:-$root/build-tsan}
if [ ! -f "$tsan/build.ninja" ]; then
  cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERV_SANITIZE=thread -DZERV_BUILD_BENCH=OFF
fi
cmake --build "$tsan" --parallel "$(nproc)" --target test_collision test_animation test_scene test_object
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" "$tsan/tests/test_collision" --gtest_shuffle --gtest_repeat=3
# The players' area caches read from worker threads.
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" "$tsan/tests/test_animation" --gtest_filter='PlayerAreaTest.*' \
  --gtest_shuffle --gtest_repeat=3
# The layers' wall phase and area-cache refresh on the worker pool.
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" "$tsan/tests/test_scene" \
  --gtest_filter='LayerUpdateTest.*:LayerAreaCacheTest.*' \
  --gtest_shuffle --gtest_repeat=3
# Objects' wall phases on the worker pool, a loop course among them, and
# objects pushing one another across the workers.
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" "$tsan/tests/test_object" \
  --gtest_filter='ThreadedLoopCourseTest.*:JumpTest.ATwoWorkerWallPhase*:ThreadedPushTest.*' --gtest_shuffle --gtest_repeat=3

# The whole suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer with leak detection on, stopping a program at
# the first report of either. The tree builds the programs ctest runs and
# nothing else (not the player, not the benchmarks), linked to one shared
# library of the player's code: statically each would be close to half a
# gigabyte, over ten for the tree, more than some machines have free. Leaks inside
# third-party libraries are suppressed by lsan.supp, each with its reason.
asan=${ZERV_ASAN_BUILD_DIR:-$root/build-asan}
# Configured every time: a test folder added since the last run registers
# its program before the list below is read.
cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERV_SANITIZE=address,undefined -DZERV_BUILD_BENCH=OFF \
  -DZERV_SHARED_TESTS=ON
# The test programs, as the configure step lists them.
mapfile -t asan_targets < "$asan/test-programs.txt"
cmake --build "$asan" --parallel "$(nproc)" --target "${asan_targets[@]}"
(
  cd "$asan"
  # The leak check's own thread crashed at exit ("Tracer caught signal 11")
  # in about one run in two of a GL test program under ctest: the runtime
  # had noted a bad range for the dynamic TLS block of libLLVM, which Mesa's
  # software driver loads, and read it. Not noting those blocks ends it (30
  # runs of 30 passed); the leak check then does not look inside the
  # dynamic TLS of loaded libraries, where the player keeps nothing.
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:intercept_tls_get_addr=0 ${ASAN_OPTIONS:-}"
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0 ${LSAN_OPTIONS:-}"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1 ${UBSAN_OPTIONS:-}"
  xvfb-run -a -s "-screen 0 1280x720x24 -noreset" ctest --output-on-failure --parallel "$(nproc)"
)
