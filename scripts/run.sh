#!/usr/bin/env bash
# Installs the dependencies, builds the player and runs a game: the given
# data/project.json, or the bundled demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZERV_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
project=${1:-$root/games/demo/data/project.json}
shift || true
exec "$build/zerv-player" -projectFile "$project" "$@"
