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
fail() {
    echo "$*"
    cat "$out/log"
    kill $pid 2>/dev/null
    exit 1
}
win=$(timeout 60 xdotool search --sync --onlyvisible --name "Tesseravale game loop test" | head -1)
[ -n "$win" ] || fail "no game window"
# The game is set up once the program says so; input typed before its first
# frame waits in Allegro's buffers.
timeout 60 sh -c "until grep -q 'game window ready' '$out/log'; do sleep 0.1; done" ||
    fail "the game did not start"
shot() { import -window root "$out/$1.png"; }
# Board cell (128 + dx, 128 + dy) lies at view pixel (336 + 48 dx, 240 + 48 dy).
# A press is held for a moment: the game reads the buttons once a frame.
click_cell() {
    xdotool mousemove --window "$win" $((336 + 48 * $1 + 24)) $((240 + 48 * $2 + 24)) \
        sleep 0.05 mousedown 1 sleep 0.05 mouseup 1
}
shot start
for turn in 1 2 3 4 5 6 7 8 9 10 11 12; do
    for d in "1 0" "-1 0" "0 1" "0 -1" "1 1" "-1 1" "1 -1" "-1 -1" "2 0" "-2 0" "0 2" "0 -2" \
             "2 1" "-2 1" "2 -1" "-2 -1" "1 2" "-1 2" "1 -2" "-1 -2" "3 0" "-3 0" "0 3" "0 -3"; do
        click_cell $d
    done
    xdotool mousemove --window "$win" 200 40
    [ $turn = 1 ] && shot turn1
    xdotool key --window "$win" Return
done
shot played
xdotool key --window "$win" Escape
timeout 60 tail --pid=$pid -f /dev/null || fail "ESC did not end the game"
wait $pid
status=$?
cat "$out/log"
grep -q "left the game, seat" "$out/log" || exit 1
exit $status
