#!/bin/sh
# Installs what is missing, builds the game and starts it.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build/play" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/play" -j "$(nproc)"
cd "$root/build/play/game"
exec ../tessera "$@"
