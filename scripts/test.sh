#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs the tests under a
# virtual X server (the rendering tests open real GL windows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZERV_BUILD_DIR:-$root/build}
# Three build flavours (plain, thread and address sanitizers) share the
# compiler cache; the default 5 GB would evict one flavour for the next.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
export ALSOFT_DRIVERS=null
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

# Readers of outside input and the hostile game folders once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, stopping at the first
# report of either.
asan=${ZERV_ASAN_BUILD_DIR:-$root/build-asan}
if [ ! -f "$asan/build.ninja" ]; then
  cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERV_SANITIZE=address,undefined -DZERV_BUILD_BENCH=OFF
fi
cmake --build "$asan" --parallel "$(nproc)" --target test_animation test_scene test_animation_spritestudio \
  test_presentation test_script test_object test_app test_e2e
asan_run() {
  local program=$1
  shift
  ASAN_OPTIONS="detect_leaks=0 ${ASAN_OPTIONS:-}" UBSAN_OPTIONS="halt_on_error=1 ${UBSAN_OPTIONS:-}" \
    xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "$asan/tests/$program" --gtest_shuffle "$@"
}
# The GIF reader, on broken files too.
asan_run test_animation --gtest_filter='Gif*' --gtest_repeat=3
# The scenes and their layers (the group bits and hostile numbers among them).
asan_run test_scene
# SpriteStudio texts and effect budgets, movies, shaders, size tags and
# scrolling messages given numbers no game means.
asan_run test_animation_spritestudio --gtest_filter='SsbpCheckTest.TextsAre*:SsAnimePlayerTest.EffectPartsPast*'
asan_run test_presentation \
  --gtest_filter='MovieManagerTest.AFileThatCannot*:Shader.IntensitiesOutside*:TextLineNodeTest.ASizeBeyond*:MessageWindowTest.AScrollingMessageThatWould*'
# Native libraries that refuse to start or are no whole library.
asan_run test_script --gtest_filter='PluginStartTest.NativeLibraries*'
# Variables of NaN, infinity and 1e300 read as whole numbers.
asan_run test_object --gtest_filter='VariableReaderTest.*'
# Hand-edited, outsize and cut-off save slots.
asan_run test_app \
  --gtest_filter='SaveSlotTest.HandEdited*:SaveSlotTest.AnOutsize*:SaveSlotTest.FileExists*:SaveSlotTest.ALoadAcrossScenes*:SaveSlotCache*'
# Hostile game folders through the real player.
asan_run test_e2e --gtest_filter='HostileMediaGameTest.*:HostileGameFolderTest.*:OutsizeSceneTest.*:*HostileNumbersGameTest.*'
