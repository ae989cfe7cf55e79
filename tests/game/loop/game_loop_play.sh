#!/bin/sh
# Plays a local game in the real window with xdotool: clicks the board
# around the start tile, Enter ends each turn, ESC leaves; screenshots of the
# game go to the output directory. Usage: game_loop_play.sh TESTS OUTDIR
tests=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png
"$tests" --gtest_also_run_disabled_tests --gtest_filter='GameLoopPlayed.*' >"$out/log" 2>&1 &
pid=$!
i=0
until grep -q "game window ready" "$out/log" 2>/dev/null && \
      win=$(xdotool search --name "Tesseravale game loop test" 2>/dev/null | head -1) && [ -n "$win" ]; do
    sleep 0.2
    i=$((i + 1))
    if [ $i -gt 100 ]; then
        echo "no game window"
        cat "$out/log"
        kill $pid 2>/dev/null
        exit 1
    fi
done
sleep 1
shot() { import -window root "$out/$1.png"; }
# Board cell (128 + dx, 128 + dy) lies at view pixel (336 + 48 dx, 240 + 48 dy).
click_cell() {
    xdotool mousemove --window "$win" $((336 + 48 * $1 + 24)) $((240 + 48 * $2 + 24))
    sleep 0.05
    xdotool mousedown 1
    sleep 0.05
    xdotool mouseup 1
    sleep 0.05
}
shot start
for turn in 1 2 3 4 5 6 7 8 9 10 11 12; do
    for d in "1 0" "-1 0" "0 1" "0 -1" "1 1" "-1 1" "1 -1" "-1 -1" "2 0" "-2 0" "0 2" "0 -2" \
             "2 1" "-2 1" "2 -1" "-2 -1" "1 2" "-1 2" "1 -2" "-1 -2" "3 0" "-3 0" "0 3" "0 -3"; do
        click_cell $d
    done
    xdotool mousemove --window "$win" 200 40
    sleep 0.1
    [ $turn = 1 ] && shot turn1
    xdotool key --window "$win" Return
    sleep 0.2
done
shot played
xdotool key --window "$win" Escape
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 50 ]; do
    sleep 0.2
    i=$((i + 1))
done
if kill -0 $pid 2>/dev/null; then
    echo "ESC did not end the game"
    kill $pid
    exit 1
fi
wait $pid
status=$?
cat "$out/log"
grep -q "left the game, seat" "$out/log" || exit 1
exit $status
