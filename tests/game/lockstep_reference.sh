#!/bin/sh
# Peers of this build and of the builds before it must play the same games:
# for a table of tile sets, seeds, seats and themes the runner's deck, region
# count, scores and state digest are compared with a recorded reference.
# Without a reference file the listing is printed, to record a new one.
set -e
runner=$1
game_dir=$2
work=$3
reference=$4
mkdir -p "$work"

# A tile set of the given name made of the [tiles] lines of the files given,
# each file's lines repeated the given number of times, and the first file's
# start lines.
make_set() {
  name=$1
  shift
  mkdir -p "$work/$name"
  {
    printf '[name]\n%s\n[tiles]\n' "$name"
    while [ $# -gt 1 ]; do
      i=0
      while [ $i -lt "$2" ]; do
        awk '/^\[/ { on = ($0 == "[tiles]"); next } on' "$1"
        i=$((i + 1))
      done
      shift 2
    done
    printf '[start]\n1,c0,a,a,0,0\n'
  } > "$work/$name/$name.tts"
}

make_set big "$game_dir/standard.tts" 20
make_set mixed "$game_dir/standard.tts" 3 "$game_dir/traders.tts" 12 "$game_dir/standard.tts" 4

theme="--theme $game_dir/deftheme.dat"
listing() {
  for set in "" "--tileset $game_dir/standard.tts" "--tileset $game_dir/traders.tts"; do
    for seed in 1 2 7 99 4294967295; do
      echo "--seed $seed $set"
    done
    for seats in 1 2 3 4 5 6 7 8; do
      echo "--seed 5 --seats $seats $set"
    done
    echo "--seed 3 --seats 4 $theme $set"
  done
  for set in big mixed; do
    echo "--seed 1 --seats 3 --tileset $work/$set/$set.tts"
    echo "--seed 2 --seats 8 --tileset $work/$set/$set.tts"
    echo "--seed 4 --seats 5 $theme --tileset $work/$set/$set.tts"
  done
}

listing | while read -r args; do
  echo "== $args" | sed "s|$work/||g; s|$game_dir/||g"
  # shellcheck disable=SC2086
  "$runner" $args --bot > "$work/game.out"
  printf 'deck %s\n' "$(head -1 "$work/game.out" | cksum)"
  tail -n +2 "$work/game.out"
done > "$work/listing.out"

if [ -z "$reference" ]; then
  cat "$work/listing.out"
else
  diff "$reference" "$work/listing.out"
fi
