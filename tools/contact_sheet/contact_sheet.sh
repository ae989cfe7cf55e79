#!/bin/sh
# Renders the standard deck with the generated theme into PNG pictures:
# every tile (sheet) and a greedily played board, both shown at twice size.
#   sh tools/contact_sheet/contact_sheet.sh [SET_NAME] [OUT_DIR]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
set_name=${1:-Standard}
out=${2:-$root/build/contact_sheet}
build=$root/build/dev
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j4 --target contact_sheet game_assets >/dev/null
mkdir -p "$out"
game="$build/game"
"$build/tools/contact_sheet/contact_sheet" "$game/deftheme.dat" "$game" "$set_name" \
    "$out/sheet.bmp" "$out/board.bmp"
for name in sheet board; do
    convert "$out/$name.bmp" -filter point -resize 200% "$out/$name.png"
    rm "$out/$name.bmp"
    echo "$out/$name.png"
done
