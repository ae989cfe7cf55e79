#!/bin/sh
# Installs what is missing, builds the game and its data files (nothing
# else: no tests, tools or benchmarks) and starts it.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/play"
sh "$root/tools/setup.sh"
# Configure once: the build itself configures again when a CMake file changed.
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target tessera game_assets
cd "$build/game"
exec ../tessera "$@"
