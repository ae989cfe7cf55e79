#!/bin/sh
# Installs what the game needs, builds the game and its data files (nothing
# else: no tests, tools or benchmarks) and starts it.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/play"
stamp="$build/built"

# Whether a file of the source tree is newer than the last good build. The
# stamp is taken when a build starts, so a file edited while it runs counts
# as changed at the next start.
changed() {
  [ ! -f "$stamp" ] || [ -n "$(find "$root" \( -path "$root/build" -o -path "$root/.git" \) \
    -prune -o -newer "$stamp" -print -quit)" ]
}

if changed; then
  sh "$root/tools/setup.sh" game
  # Ninja checks that nothing changed quickly. A build directory of another
  # generator is configured anew; its game folder, with the settings, stays.
  if ! grep -qs '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSERA_TESTS=OFF \
      >/dev/null
  fi
  touch "$build/building"
  cmake --build "$build" --target tessera game_assets
  mv "$build/building" "$stamp"
fi
cd "$build/game"
exec ../tessera "$@"
