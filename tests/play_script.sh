#!/bin/sh
# tools/play.sh on a stand-in source tree whose "game" prints what it was
# built from: a build directory of another generator is taken over with its
# settings kept, a start with nothing changed runs no build, and an edited
# header or an added source is built before the game starts.
# Usage: play_script.sh SOURCE_ROOT
set -u
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir=$work/tree
out=$work/out
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -p "$dir/tools" "$dir/src" "$dir/build/play/game"
cp "$root/tools/play.sh" "$root/tools/setup.sh" "$dir/tools/"
printf '# The game\ncmake\nninja-build\n# Tests and tools\n' >"$dir/tools/packages.txt"
cat >"$dir/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(stand_in LANGUAGES C)
option(TESSERA_TESTS "" ON)
file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.c)
add_executable(tessera ${srcs})
set_target_properties(tessera PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_custom_target(game_assets)
EOF
printf '#include <stdio.h>\n#include "word.h"\nint main(void) { puts(WORD); return 0; }\n' \
    >"$dir/src/main.c"
printf '#define WORD "one"\n' >"$dir/src/word.h"

# A build directory of the Makefile generator, with a player's settings.
cmake -S "$dir" -B "$dir/build/play" -G "Unix Makefiles" >/dev/null || fail "configure"
echo "[video]" >"$dir/build/play/game/tessera.ini"

# Prints the game's words of one start, and fails when the start ran a
# build and $1 is "unbuilt".
start() {
    sh "$dir/tools/play.sh" >"$out" 2>&1 || fail "play.sh: $(cat "$out")"
    if [ "${1:-}" = unbuilt ] && grep -qv '^[a-z]*$' "$out"; then
        fail "a start with nothing changed built: $(cat "$out")"
    fi
    grep '^[a-z]*$' "$out" | tr '\n' ' '
}

[ "$(start)" = "one " ] || fail "first start: $(cat "$out")"
grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/build/play/CMakeCache.txt" ||
    fail "not configured with Ninja"
[ -s "$dir/build/play/game/tessera.ini" ] || fail "the settings are gone"
[ "$(start unbuilt)" = "one " ] || fail "second start"
printf '#define WORD "two"\n' >"$dir/src/word.h"
[ "$(start)" = "two " ] || fail "edited header: $(cat "$out")"
printf '#include <stdio.h>\n__attribute__((constructor)) static void f(void) { puts("added"); }\n' \
    >"$dir/src/added.c"
[ "$(start)" = "added two " ] || fail "added source: $(cat "$out")"
[ "$(start unbuilt)" = "added two " ] || fail "start after the added source"
echo ok
