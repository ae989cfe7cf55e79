#!/bin/sh
# Plays a local game in the real window with xdotool: twelve turns, each a
# tile laid by clicks on the board and Enter, then ESC leaves; screenshots of
# the game go to the output directory. Usage: game_loop_play.sh TESTS OUTDIR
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
# Every wait gives up only after the hang limit of the other screen tests.
hang=120
win=$(timeout $hang xdotool search --sync --onlyvisible --name "Tesseravale game loop test" | head -1)
[ -n "$win" ] || fail "no game window"
# The game is set up once the program says so; input typed before its first
# frame waits in Allegro's buffers.
timeout $hang sh -c "until grep -q 'game window ready' '$out/log'; do sleep 0.1; done" ||
    fail "the game did not start"
# From xwd, as import grabs the server while it reads.
shot() { xwd -root -silent | convert xwd:- "$out/$1.png"; }
seen() { grep -c "^$1" "$out/log"; }
# Waits until the program has said $1 at least $2 times.
wait_for() {
    i=0
    until [ "$(seen "$1")" -ge "$2" ]; do
        [ $i -lt $((hang * 10)) ] || fail "no '$1' number $2 after $hang s"
        kill -0 $pid 2>/dev/null || fail "the program ended"
        sleep 0.1
        i=$((i + 1))
    done
}
# A press is held for a moment: the game reads the buttons once a frame.
click_at() {
    xdotool mousemove --window "$win" "$1" "$2" sleep 0.05 mousedown 1 sleep 0.05 mouseup 1
}
# Each turn clicks the open positions, nearest to the start tile first, until
# the tile is down (a click the game missed is made again in the next round),
# then Enter ends the turn. The game reports the positions each tile leaves;
# the first turn has the four around the start tile, which lies at
# (336, 240) to (383, 287) in the window.
spots="408,264 312,264 360,312 360,216"
shot start
for turn in 1 2 3 4 5 6 7 8 9 10 11 12; do
    round=0
    while [ "$(seen laid)" -lt $turn ]; do
        [ $round -lt 20 ] || fail "turn $turn: no click laid the tile"
        kill -0 $pid 2>/dev/null || fail "the program ended"
        for spot in $spots; do
            [ "$(seen laid)" -ge $turn ] && break
            click_at "${spot%,*}" "${spot#*,}"
        done
        round=$((round + 1))
    done
    spots=$(grep '^laid' "$out/log" | sed -n "${turn}p" | cut -d' ' -f2-)
    xdotool mousemove --window "$win" 200 40
    [ $turn = 1 ] && shot turn1
    xdotool key --window "$win" Return
    wait_for ended $turn
done
shot played
[ "$(seen laid)" -eq 12 ] && [ "$(seen ended)" -eq 12 ] || fail "more tiles or turns than twelve"
xdotool key --window "$win" Escape
timeout $hang tail --pid=$pid -f /dev/null || fail "ESC did not end the game"
wait $pid
status=$?
cat "$out/log"
grep -q "left the game, seat" "$out/log" || exit 1
exit $status
