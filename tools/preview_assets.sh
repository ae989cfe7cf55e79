#!/bin/sh
# Developer aid: builds the generated game data and writes PNG sheets of
# every image in it to build/dev/previews for review.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/dev"
out="$build/previews"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j4 --target game_assets mkassets_preview
mkdir -p "$out"
"$build/tools/mkassets/mkassets_preview" "$build/game" "$out"
for f in "$out"/*.bmp; do
  convert "$f" "${f%.bmp}.png"
  rm "$f"
done
echo "previews in $out"
