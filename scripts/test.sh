#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs the tests under a
# virtual X server (the rendering tests open real GL windows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZERV_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
export ALSOFT_DRIVERS=null
cd "$build"
# -noreset: the server would reset whenever a test closes its last window,
# and a window opened meanwhile would fail.
xvfb-run -a -s "-screen 0 1280x720x24 -noreset" ctest --output-on-failure --parallel "$(nproc)" "$@"
