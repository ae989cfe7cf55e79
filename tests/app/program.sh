#!/bin/sh
# One scripted run of the real program on the current X display.
# Usage: program.sh CASE TESSERA GAME_DIR CLOSE_WINDOW HEADLESS GLYPH_OFFSET
# Screenshots land in ./program-shots/ of the working directory.
set -u
case=$1 tessera=$2 game=$3 closer=$4 headless=$5 glyph_offset=$6
shots=$PWD/program-shots
mkdir -p "$shots"
dir=$(mktemp -d)
host_pid= reader=
trap '[ -z "$host_pid" ] || kill -KILL "$host_pid" 2>/dev/null
      [ -z "$reader" ] || kill "$reader" 2>/dev/null
      cd / && umount -l "$dir/disk" 2>/dev/null; rm -rf "$dir"' EXIT

# allegro_message runs xmessage and waits for it: the stub notes the text.
mkdir "$dir/bin"
cat >"$dir/bin/xmessage" <<STUB
#!/bin/sh
printf '%s\n' "\$@" >"$dir/xmessage.part"
mv "$dir/xmessage.part" "$dir/xmessage.txt"
STUB
chmod +x "$dir/bin/xmessage"
real_path=$PATH
PATH="$dir/bin:$PATH"
export PATH

printf '[game]\ngame_dir = %s\n' "$game" >"$dir/tessera.ini"
cd "$dir" || exit 1

# Says what failed, and what the program (and a host beside it) said.
fail() {
    echo "FAIL ($case): $*" >&2
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    for part in "out:the program's standard output" "err:the program's standard error" \
                "xmessage.txt:its last message" "host/out:the host's output"; do
        file=$dir/${part%%:*}
        [ -s "$file" ] || continue
        echo "-- ${part#*:}:"
        cat "$file"
    done >&2
    exit 1
}

# Every wait holds that its state will never come only after this many
# seconds (as tests/hang_limit.h): far beyond what a loaded machine takes in
# the sanitizer build.
hang=120

# Starts the clock of a wait; waited_out is true once it has run out.
wait_begin() {
    wait_end=$(($(date +%s) + hang))
}

waited_out() {
    [ "$(date +%s)" -ge "$wait_end" ]
}

# A checksum of what the X server shows.
screen_sum() {
    xwd -root -silent | md5sum
}

# Waits until the screen stops changing: the program has drawn what it had
# to and waits for input.
settle() {
    last=$(screen_sum)
    wait_begin
    while :; do
        sleep 0.1
        now=$(screen_sum)
        [ "$now" = "$last" ] && return 0
        last=$now
        waited_out && fail "the screen never settles"
    done
}

# Waits until the screen differs from the checksum $1, then settles.
settle_from() {
    wait_begin
    while [ "$(screen_sum)" = "$1" ]; do
        sleep 0.05
        waited_out && { shot unchanged; fail "the screen did not change${2:+ after $2}"; }
    done
    settle
}

# Waits until allegro_message has shown its text.
wait_message() {
    timeout $hang sh -c "until [ -s '$dir/xmessage.txt' ]; do sleep 0.05; done"
}

# Processor time of the program so far, in seconds (all its threads).
cpu_seconds() {
    awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / hz }' \
        "/proc/$pid/stat"
}

# Starts the program (through $run_as, when set) and waits for its window
# and its first screen; the pointer in the window gives it the keyboard.
# shown_cpu is its processor time once it shows the screen.
start() {
    ${run_as:-} "$tessera" "$@" >"$dir/out" 2>"$dir/err" &
    pid=$!
    wait_shown || fail "the program ended before it showed a picture"
    shown_cpu=$(cpu_seconds)
    xdotool mousemove --window "$WIN" 5 5
    settle
}

# Waits until the window shows a picture: 0 once it does, 1 when the
# program ends first. A message box alone on black is dimmer than a screen.
shown_brightness=5
wait_shown() {
    WIN=
    wait_begin
    until [ -n "$WIN" ] && [ "$(brightness)" -gt $shown_brightness ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        if waited_out; then
            [ -n "$WIN" ] && fail "the screen stays black"
            fail "no window"
        fi
        WIN=$(xdotool search --onlyvisible --name '^Tesseravale$' 2>/dev/null | head -n 1)
        sleep 0.1
    done
}

# Waits for the program to end; its exit status must be 0.
finish() {
    timeout $hang tail --pid="$pid" -f /dev/null || { shot still-running; fail "still running"; }
    wait "$pid"
    status=$?
    [ $status -eq 0 ] || fail "exit status $status"
    pid=
}

# A click changes the screen (or ends the program) unless its third word
# says "unchanged"; the press is held long enough for a frame to see it.
click() {
    xdotool mousemove --window "$WIN" "$1" "$2"
    settle
    before=$(screen_sum)
    xdotool mousedown 1 sleep 0.2 mouseup 1
    if [ "${3:-}" = unchanged ]; then
        settle
    else
        settle_from "$before" "a click at $1 $2"
    fi
}

# The program ends with status 1 and the message $1, and without a word
# from the sanitizers or the C library's heap checks.
finish_refused() {
    timeout $hang tail --pid="$pid" -f /dev/null || fail "still running, not refused: $1"
    wait "$pid"
    status=$?
    pid=
    [ $status -eq 1 ] || fail "exit status $status: $(cat "$dir/err")"
    wait_message || fail "no message: $(cat "$dir/out" "$dir/err")"
    grep -qF "$1" "$dir/xmessage.txt" || fail "the message: $(cat "$dir/xmessage.txt")"
    ! grep -q "Sanitizer\|runtime error\|free()\|corrupt" "$dir/err" ||
        fail "a report: $(cat "$dir/err")"
}

# The program ends at start-up as finish_refused says.
refused_at_start() {
    "$tessera" -nosound >"$dir/out" 2>"$dir/err" &
    pid=$!
    finish_refused "$1"
}

key() {
    before=$(screen_sum)
    xdotool key "$@"
    settle_from "$before" "key $*"
}

# A key or click that ends the program: its end is the change to wait for,
# and the screen is left alone while the window goes. A click given a
# message must end it as finish_refused says.
last_key() {
    xdotool key "$@"
    finish
}

last_click() {
    xdotool mousemove --window "$WIN" "$1" "$2"
    settle
    xdotool mousedown 1 sleep 0.2 mouseup 1
    if [ $# -gt 2 ]; then finish_refused "$3"; else finish; fi
}

# From xwd, as import grabs the server while it reads.
shot() {
    xwd -root -silent | convert xwd:- "$shots/$case-$1.png"
}

# The window's picture as $dir/$1.png.
window_png() {
    xwd -id "$WIN" -silent | convert xwd:- "$dir/$1.png"
}

# Whether the pictures $1 and $2 (of window_png) match pixel for pixel in
# the area $3 (WxH+X+Y; the whole when empty), left out what the drawing
# primitives $4 cover ("rectangle X0,Y0 X1,Y1 ...").
same_pixels() {
    for picture in "$1" "$2"; do
        convert "$dir/$picture.png" ${3:+-crop "$3" +repage} ${4:+-fill black -draw "$4"} \
            "$dir/$picture.cmp.png" || return 1
    done
    [ "$(compare -metric AE "$dir/$1.cmp.png" "$dir/$2.cmp.png" null: 2>&1)" = 0 ]
}

# The settings file after exit: "section key" gives the value.
setting() {
    awk -v s="[$1]" -v k="$2" '
        /^\[/ { in_s = ($0 == s) }
        in_s && $1 == k { sub(/^[^=]*= */, ""); print; exit }' "$dir/tessera.ini"
}

expect_setting() {
    got=$(setting "$1" "$2")
    [ "$got" = "$3" ] || fail "[$1] $2 is '$got', not '$3'"
}

# Window size as "WxH".
window_size() {
    xwininfo -id "$WIN" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# Mean brightness of the window, 0 to 100; 0 once it is gone. (xwd, for
# import can wait forever on a window that closes while it reads it.)
brightness() {
    b=$(xwd -id "$WIN" -silent 2>/dev/null |
        convert xwd:- -colorspace Gray -format '%[fx:int(100*mean)]' info: 2>/dev/null)
    echo "${b:-0}"
}

# Options, Sound, the left end of the digital volume (0), Ok, Return and
# Quit: a run that saves a change.
volume_run() {
    click $OPTIONS
    click $OPT_SOUND
    click 274 282
    click 322 378
    click $OPT_RETURN
    last_click $QUIT
}

# The game's data linked into a folder of the run's own, which tessera.ini
# names: the case may add or change files there.
own_game_data() {
    mkdir "$dir/data"
    ln -s "$game"/* "$dir/data/"
    printf '[game]\ngame_dir = %s\n' "$dir/data" >"$dir/tessera.ini"
}

# The colour of one pixel of the window.
pixel() {
    xwd -id "$WIN" -silent | convert xwd:- -format "%[pixel:p{$1,$2}]" info:
}

# Where the game has its side panel, the lobby has its panel and the other
# screens the menu picture: $lobby and $menu hold their colours there. A game
# shows only once its theme has loaded, over the menu picture.
in_lobby() { [ "$(pixel 750 300)" = "$lobby" ]; }
in_game() {
    at=$(pixel 750 300)
    [ "$at" != "$lobby" ] && [ "$at" != "$menu" ]
}

# Waits until the test $1 holds and the screen settles, the program
# running: $2 says what led there, $3 names the screen.
wait_screen() {
    wait_begin
    until $1; do
        kill -0 "$pid" 2>/dev/null || fail "$2: the program ended"
        waited_out && { shot "$2"; fail "$2: no $3"; }
        sleep 0.05
    done
    settle
}

# The game shows: a key pressed before is not the game's.
wait_game() {
    wait_screen in_game "$1" game
}

# The lobby shows and stays.
wait_lobby() {
    wait_screen in_lobby "$1" lobby
    in_lobby || { shot "$1"; fail "$1: the lobby went"; }
    kill -0 "$pid" 2>/dev/null || fail "$1: the program ended"
}

# The number of lines of the host's output that hold $1.
host_lines() {
    grep -c -- "$1" "$dir/host/out"
}

# Main menu buttons on an 800 x 600 window: offsets from the centre.
NEW_GAME="400 273" HIGHSCORE="400 297" OPTIONS="400 321" QUIT="400 345"
# The options menu, centred as a whole.
OPT_DISPLAY="400 248" OPT_SOUND="400 274" OPT_THEME="400 300" OPT_RETURN="400 346"

case $case in
help)
    for words in "-bogus" "-W 640" "-window2" "-w" "-16bpp -setup"; do
        rm -f "$dir/xmessage.txt"
        # shellcheck disable=SC2086
        timeout $hang "$tessera" $words >/dev/null 2>&1
        status=$?
        [ $status -eq 0 ] || fail "'$words' ended with $status"
        wait_message && grep -q "Valid command-line options are:" "$dir/xmessage.txt" ||
            fail "'$words' showed no option list"
        grep -q -- "-nosound" "$dir/xmessage.txt" || fail "option list cut short"
    done
    # Standard output carries the list too, once, also without a display;
    # a start without a display says why it cannot run.
    for run in "" "env -u DISPLAY"; do
        $run "$tessera" -bogus >"$dir/out" 2>&1 || fail "'$run -bogus' ended with $?"
        [ "$(grep -c "Valid command-line options are:" "$dir/out")" = 1 ] ||
            fail "'$run -bogus': not one list on standard output"
    done
    # The real pop-up: while it is open the list is already written; it is
    # written once, whether the pop-up is closed with OK or killed.
    for close in ok kill; do
        PATH=$real_path "$tessera" -bogus >"$dir/out" 2>/dev/null &
        pid=$!
        popup=$(timeout $hang xdotool search --sync --name '^xmessage$' | head -n 1)
        [ -n "$popup" ] || fail "no pop-up"
        grep -q -- "-nosound" "$dir/out" || fail "no option list while the pop-up is open"
        if [ $close = ok ]; then
            xdotool windowfocus --sync "$popup" key Return
        else
            xdotool windowkill "$popup"
        fi
        finish
        [ "$(grep -c "Valid command-line options are:" "$dir/out")" = 1 ] ||
            fail "pop-up closed ($close): not one list on standard output"
    done
    env -u DISPLAY "$tessera" -nosound >"$dir/out" 2>&1 && fail "started without a display"
    grep -q "Unable to open a display" "$dir/out" || fail "no word of the display: $(cat "$dir/out")"
    ;;
size)
    for pair in "-w 100 -h 150:320x200" "-w 640 -h 480:640x480" "-w 2000:928x600" \
                "-ultrares:928x672" "-h 700 -hires:800x600"; do
        words=${pair%%:*} want=${pair##*:}
        # shellcheck disable=SC2086
        start -nosound $words
        got=$(window_size)
        shot "${want}"
        last_key Escape
        [ "$got" = "$want" ] || fail "'$words' gave $got, not $want"
    done
    ;;
methods)
    # A method the X driver cannot offer (no video memory for more pages)
    # ends the program with a message and status 1; the others show the menu.
    for m in -dblbuffer -tribuffer -pageflip -immediate -drect; do
        rm -f "$dir/xmessage.txt"
        "$tessera" -nosound "$m" >"$dir/out" 2>"$dir/err" &
        pid=$!
        # The window may open before the method is refused.
        if ! wait_shown; then
            wait "$pid"
            status=$?
            pid=
            [ $status -eq 1 ] || fail "$m ended with $status"
            wait_message || fail "$m ended without a message"
            echo "$m: not offered by this driver"
            continue
        fi
        settle
        shot "$m"
        last_click $QUIT
    done
    ;;
quit)
    start -nosound
    shot menu
    last_click $QUIT
    [ -s "$dir/tessera.ini" ] || fail "no settings file"
    expect_setting game game_dir "$game"
    ;;
escape)
    start -nosound
    last_key Escape
    ;;
close)
    start -nosound
    "$closer" "$WIN" || fail "close_window"
    finish
    [ -s "$dir/tessera.ini" ] || fail "no settings file"
    ;;
display)
    start -nosound
    click $OPTIONS
    shot options
    click $OPT_DISPLAY
    shot before
    click 217 284          # "Run in windowed mode" off
    click 260 345          # "1024x768 "
    click 320 370 unchanged   # "32 bpp", the desktop's depth already
    shot after
    click 262 398          # Ok: the new mode is for the next start, which a message says
    shot message
    key Escape
    click $OPT_RETURN
    last_click $QUIT
    expect_setting video windowed 0
    expect_setting video width 1024
    expect_setting video height 768
    expect_setting video depth 32
    ;;
sound)
    start
    click $OPTIONS
    click $OPT_SOUND
    click 274 282          # the left end of the digital volume
    shot after
    click 322 378          # Ok
    click $OPT_RETURN
    last_click $QUIT
    expect_setting sound digi_volume 0
    # ALSA's complaints about a missing card are kept back; without a card
    # one line says that sound is off.
    grep -q ALSA "$dir/err" && fail "ALSA lines: $(cat "$dir/err")"
    [ -e /dev/snd ] || [ "$(grep -c "^Sound is off" "$dir/err")" = 1 ] ||
        fail "not one line that sound is off: $(cat "$dir/err")"
    ;;
theme)
    start -nosound
    click $OPTIONS
    click $OPT_THEME
    shot selector
    xdotool key End
    xdotool key --repeat 120 BackSpace
    xdotool type "$game/deftheme.dat"
    key Return
    click $OPT_RETURN
    last_click $QUIT
    expect_setting game theme "$game/deftheme.dat"
    ;;
network)
    start -nosound
    click $NEW_GAME
    shot game-type
    click 400 297          # "Create Network game"
    shot dialog
    click 400 378 unchanged   # the nickname field
    before=$(screen_sum)
    xdotool type "Alice"
    settle_from "$before"
    shot typed
    click 292 398      # Ok: the session starts, then its lobby
    shot lobby
    key Escape             # the lobby ends the session: the main menu
    shot left
    last_click $QUIT
    expect_setting network nickname Alice
    expect_setting network server 127.0.0.1
    expect_setting network type 2
    ;;
leave-wait)
    # A headless host waits in its lobby for two clients; the program joins
    # it, the host freezes, and the program leaves: its wait for the
    # goodbye's acknowledgement shows on the screen, and ESC ends it, then
    # the close button. Its resend interval stretches that wait far beyond
    # the hang limit, so only the key or the button can end it.
    mkdir "$dir/data" "$dir/host"
    ln -s "$game"/* "$dir/data/"
    printf '[conns]\nconn_resend_rate = 60000\n' >"$dir/data/netlib.cfg"
    printf '[game]\ngame_dir = %s\n' "$dir/data" >"$dir/tessera.ini"
    cp "$game"/standard.tts "$dir/host/"
    (cd "$dir/host" && exec "$headless" --host 127.0.0.1 --clients 2 --tileset standard.tts) \
        >"$dir/host/out" 2>&1 &
    host_pid=$!
    timeout $hang sh -c "until grep -q '^local seat 0' '$dir/host/out'; do sleep 0.05; done" ||
        fail "the host did not start: $(cat "$dir/host/out")"
    start -nosound
    for quit_by in escape close; do
        click $NEW_GAME
        click 400 321      # "Join Network game"
        click 292 398      # Ok: the join, then the lobby
        shot "$quit_by-lobby"
        kill -STOP "$host_pid"
        key Escape         # the lobby ends the session: the goodbye waits
        shot "$quit_by-waiting"
        kill -0 "$pid" || fail "the program ended instead of waiting"
        if [ $quit_by = escape ]; then
            key Escape     # the main menu
            shot escaped
        else
            "$closer" "$WIN" || fail "close_window"
            finish
        fi
        kill -CONT "$host_pid"   # it takes the goodbye and frees the seat
    done
    ;;
host-closes)
    # A headless host plays one game with the program as its client and
    # leaves it at once, which ends the session. While the program tells the
    # player so, the window shows the message on the menu picture and nothing
    # else: no wait of a leaving the player never asked for, no chat box.
    # After Ok the main menu is drawn as at the start. The host's resends are
    # stretched far beyond the hang limit, so that it ends only once the
    # program has said goodbye, that is once the program has left its lobby.
    own_game_data
    mkdir "$dir/host"
    cp "$game"/standard.tts "$dir/host/"
    printf '[conns]\nconn_resend_rate = 60000\n' >"$dir/host/netlib.cfg"
    (cd "$dir/host" && exec "$headless" --host 127.0.0.1 --clients 1 --tileset standard.tts \
        --leave-after 0) >"$dir/host/out" 2>&1 &
    host_pid=$!
    timeout $hang sh -c "until grep -q '^local seat 0' '$dir/host/out'; do sleep 0.05; done" ||
        fail "the host did not start: $(cat "$dir/host/out")"
    start -nosound
    window_png menu
    click $NEW_GAME
    click 400 321          # "Join Network game"
    click 292 398          # Ok: the join, its lobby and game, and the session's end
    timeout $hang tail --pid="$host_pid" -f /dev/null || fail "the host's session did not end"
    host_pid=
    # The message box's Ok button, where the menu picture shows until then.
    wait_begin
    until window_png told && ! same_pixels menu told "120x14+340+362"; do
        waited_out && fail "no message"
        sleep 0.05
    done
    settle
    window_png told
    # Everything but the message box and the main menu's buttons, which
    # share the middle, and the version line, which the message box's
    # picture lacks.
    same_pixels menu told "" "rectangle 304,252 495,411 rectangle 0,586 799,599" ||
        { shot told; fail "more than the message shows: program-shots/$case-told.png"; }
    click 400 369          # Ok: the main menu
    window_png again
    same_pixels menu again "" "rectangle 304,252 495,411" ||
        { shot again; fail "the main menu is not drawn clean: program-shots/$case-again.png"; }
    last_click $QUIT
    ;;
join-nobody)
    # Nobody hosts at 127.0.0.1 (run it in a private network): the connect
    # wait says so after a while and waits on until ESC, which leads back to
    # the main menu (its Quit ends the program), not out of the program. A
    # loaded machine may look at the screen only after that while has passed,
    # so the wait's first picture comes from a run whose resends stretch the
    # while far beyond the hang limit.
    own_game_data
    for run in slow-resends shipped; do
        if [ $run = slow-resends ]; then
            printf '[conns]\nconn_resend_rate = 60000\n' >"$dir/data/netlib.cfg"
        else
            rm "$dir/data/netlib.cfg"
        fi
        start -nosound
        click $NEW_GAME
        click 400 321      # "Join Network game"
        click 292 398      # Ok: the connect wait
        if [ $run = slow-resends ]; then
            shot connecting
            connecting=$(screen_sum)
        else
            settle_from "$connecting" "the connect wait"
            shot nobody-answers
            kill -0 "$pid" || fail "the join gave up"
        fi
        before=$(screen_sum)
        xdotool keydown Escape sleep 0.2 keyup Escape
        settle_from "$before" "ESC"
        kill -0 "$pid" || fail "ESC ended the program"
        [ $run = shipped ] && shot escaped
        last_click $QUIT
    done
    ;;
stored-theme)
    # A stored theme that does not load is named at start-up, before any
    # game or session, and stays stored for the player to mend.
    printf 'theme = fonts.dat\n' >>"$dir/tessera.ini"
    shown_brightness=0
    start -nosound
    shot message
    [ "$(brightness)" -le 5 ] || fail "the main menu came first"
    key o                  # Ok: the main menu
    last_click $QUIT
    expect_setting game theme fonts.dat
    ;;
screenshot)
    # Print Screen saves into the game folder, here one of links to the
    # build's data files inside the test's own folder. The main menu tells
    # the picture's name on standard output, the network lobby in its chat box.
    own_game_data
    start -nosound
    xdotool key Print
    told="Screenshot saved as $dir/data/Screen00.pcx"
    timeout $hang sh -c "until grep -qx '$told' '$dir/out'; do sleep 0.05; done" ||
        fail "the menu told: $(cat "$dir/out")"
    [ -s "$dir/data/Screen00.pcx" ] || fail "no picture from the menu"
    click $NEW_GAME
    click 400 297          # "Create Network game"
    click 292 398          # Ok: the lobby
    key Print              # the chat box shows the line
    shot lobby
    [ -s "$dir/data/Screen01.pcx" ] || fail "no picture from the lobby"
    grep -q Screen01 "$dir/out" && fail "the lobby's line went to standard output"
    key Escape
    last_click $QUIT
    ;;
relative)
    # A game directory named relative to the start directory.
    ln -s "$game" "$dir/data"
    printf '[game]\ngame_dir = data\n' >"$dir/tessera.ini"
    start -nosound
    last_click $QUIT
    expect_setting game game_dir data
    ;;
highscore)
    printf '[highscore]\nname0 = Ada\nscore0 = 321\n' >>"$dir/tessera.ini"
    start -nosound
    click $HIGHSCORE
    shot table
    click 10 10
    shot back
    last_click $QUIT
    expect_setting highscore name0 Ada
    ;;
latin1)
    # Names typed in Latin-1, one byte a letter: a start and a quit leave the
    # file byte for byte; a save adds its section after them and keeps the
    # names' bytes.
    printf '[network]\nnickname = Zo\353e\n[highscore]\nname0 = J\374rgen\nscore0 = 321\n' \
        >>"$dir/tessera.ini"
    cp "$dir/tessera.ini" "$dir/before.ini"
    start -nosound
    last_click $QUIT
    cmp "$dir/tessera.ini" "$dir/before.ini" || fail "a start changed the file"
    start
    volume_run
    size=$(stat -c %s "$dir/before.ini")
    head -c "$size" "$dir/tessera.ini" | cmp - "$dir/before.ini" || fail "the save changed a line"
    tail -c +$((size + 1)) "$dir/tessera.ini" | awk '
        NR == 1 && $0 == "[sound]" || NR == 2 && $0 == "digi_volume = 0" ||
        NR == 3 && /^midi_volume = [0-9]+$/ { good++ }
        END { exit !(good == 3 && NR == 3) }' ||
        fail "not one new section: $(tail -c +$((size + 1)) "$dir/tessera.ini")"
    ;;
blanks)
    # Allegro alone strips a value's trailing blanks one at a time, each from
    # the start of the line: the largest file the game reads, nearly all
    # blanks after a value, costs it some ten seconds a reading. The game
    # takes about the processor time to its first picture that it takes with
    # the plain file in the same run, and the file stays.
    start -nosound
    plain_cpu=$shown_cpu
    last_click $QUIT
    max=$(sed -n 's/^const long SETTINGS_FILE_MAX = \(.*\);$/\1/p' \
          "$(dirname "$0")/../../src/base/settings_file.h")
    blanks=$((($max) - $(stat -c %s "$dir/tessera.ini") - 25))
    printf "[network]\\nnickname = Ann%${blanks}s\\n" "" >>"$dir/tessera.ini"
    cp "$dir/tessera.ini" "$dir/before.ini"
    start -nosound
    awk -v b="$shown_cpu" -v p="$plain_cpu" 'BEGIN { exit !(b <= 5 * p + 2) }' ||
        fail "the blanks cost $shown_cpu s to the first picture, the plain file $plain_cpu s"
    last_click $QUIT
    cmp "$dir/tessera.ini" "$dir/before.ini" || fail "a start changed the file"
    ;;
full-disk)
    # The issue's file, 4 KB with Latin-1 names, on a 64 KiB file system
    # that is full (run with a mount namespace of its own): the save cannot
    # be written, so the file stays byte for byte, nothing is left beside
    # it, and the player is told. The volume stands near the top, so that a
    # file rewritten in place would differ within the bytes it got back.
    mkdir "$dir/disk"
    mount -t tmpfs -o size=64k tmpfs "$dir/disk" 2>/dev/null || { echo "skipped: no mount"; exit 77; }
    {
        cat "$dir/tessera.ini"
        printf '[sound]\ndigi_volume = 200\n'
        printf '[network]\nnickname = Zo\353e\nserver = 127.0.0.1\n[highscore]\n'
        for i in 0 1 2 3 4 5 6 7 8 9; do printf 'name%d = J\374rgen M\374ller\nscore%d = %d\n' $i $i $((90 - i)); done
        i=0
        while [ $i -lt 300 ]; do printf '# Fran\347ois %03d\n' $i; i=$((i + 1)); done
    } | head -c 4096 >"$dir/disk/tessera.ini"
    cp "$dir/disk/tessera.ini" "$dir/before.ini"
    dd if=/dev/zero of="$dir/disk/filler" bs=1k 2>/dev/null
    cd "$dir/disk" || fail "no disk"
    start
    volume_run
    cd "$dir" || fail "no folder"
    cmp "$dir/disk/tessera.ini" "$dir/before.ini" || fail "the file changed"
    [ "$(ls -A "$dir/disk")" = "$(printf 'filler\ntessera.ini')" ] || fail "left: $(ls -A "$dir/disk")"
    wait_message && grep -q "could not be saved" "$dir/xmessage.txt" ||
        fail "the player was not told: $(cat "$dir/xmessage.txt" 2>/dev/null)"
    umount "$dir/disk"
    ;;
signals)
    # A volume changed and Ok'd is in the file at once, so a run that a
    # signal ends keeps it: SIGTERM, SIGINT (Ctrl-C), SIGQUIT and SIGHUP (the
    # terminal closed) end the run as a Quit does, SIGKILL where it is. A
    # SIGINT ignored when the game started, as a script's background job
    # gets it, stays ignored: the game goes on to its Quit. No run leaves a
    # temporary file or a word of a crash.
    base=$(cat "$dir/tessera.ini")
    for round in TERM INT QUIT HUP KILL INT-ignored; do
        printf '%s\n[sound]\ndigi_volume = 200\n' "$base" >"$dir/tessera.ini"
        signal=${round%-ignored}
        case $round in
        INT-ignored) run_as="env --ignore-signal=INT" ;;
        KILL) run_as= ;;
        *) run_as="env --default-signal=$signal" ;;   # a script's job may ignore it
        esac
        start
        click $OPTIONS
        click $OPT_SOUND
        click 274 282          # the left end of the digital volume
        click 322 378          # Ok
        expect_setting sound digi_volume 0
        click $OPT_RETURN
        shot "$round"
        if [ "$round" = INT-ignored ]; then
            ignored=$(awk '/^SigIgn:/ { print $2 }' "/proc/$pid/status")
            [ $((0x$ignored & 2)) -ne 0 ] || fail "SIGINT is not ignored: SigIgn $ignored"
            kill -INT "$pid"
            last_click $QUIT
        elif [ "$round" = KILL ]; then
            kill -KILL "$pid"
            wait "$pid"
            status=$?
            pid=
            [ $status -eq 137 ] || fail "SIGKILL: exit status $status"
        else
            kill -"$signal" "$pid"
            finish
        fi
        expect_setting sound digi_volume 0
        left=$(ls -A "$dir" | grep '^tessera\.ini.')
        [ -z "$left" ] || fail "$round left $left"
        ! grep -q "due to signal" "$dir/err" || fail "$round: $(cat "$dir/err")"
    done
    run_as=
    # The lobby's Start writes the rules and tile sets: a game killed at
    # once keeps them.
    start -nosound
    click $NEW_GAME
    key l                  # "Local game": the lobby
    click 253 152          # the "Standard" tiles
    click 703 423          # Start: the game
    shot game
    kill -KILL "$pid"
    wait "$pid"
    pid=
    expect_setting tileset Standard 1
    expect_setting pawns peasants 7
    expect_setting score tradegoods 10
    ;;
unreadable)
    # A tessera.ini the player's user may write but not read (mode 200),
    # the game run as that user: it starts from the defaults, says so, and
    # a save run leaves the file byte for byte. The data lies in the start
    # directory, where the defaults look for it.
    run_as="setpriv --reuid=nobody --regid=nogroup --clear-groups"
    $run_as test -x "$tessera" -a -r "$game/fonts.dat" 2>/dev/null ||
        { echo "skipped: the game cannot be run as nobody here"; exit 77; }
    mkdir "$dir/home"
    ln -s "$game"/* "$dir/home/"
    mv "$dir/tessera.ini" "$dir/home/"
    chmod 200 "$dir/home/tessera.ini"
    cp "$dir/home/tessera.ini" "$dir/before.ini"
    chown -R nobody:nogroup "$dir/home"
    chmod 777 "$dir"   # the message stub writes here
    cd "$dir/home" || fail "no home"
    start
    volume_run
    cd "$dir" || fail "no folder"
    cmp "$dir/home/tessera.ini" "$dir/before.ini" || fail "the file changed"
    [ "$(stat -c %a "$dir/home/tessera.ini")" = 200 ] || fail "the mode changed"
    [ -z "$(find "$dir/home" -newer "$dir/before.ini" ! -type l)" ] ||
        fail "written: $(find "$dir/home" -newer "$dir/before.ini" ! -type l)"
    wait_message && grep -q "cannot be read" "$dir/xmessage.txt" ||
        fail "the player was not told: $(cat "$dir/xmessage.txt" 2>/dev/null)"
    ;;
fifo)
    # A FIFO in tessera.ini's place: the run ends normally and never opens
    # it. A reader waits on it all along: a blocking open by the game would
    # hang the run, one for writing would end the reader when it closes.
    ln -s "$game"/* "$dir/"
    rm "$dir/tessera.ini"
    mkfifo "$dir/tessera.ini"
    cat "$dir/tessera.ini" >"$dir/fifo.out" 2>/dev/null &
    reader=$!
    start
    volume_run
    kill -0 $reader 2>/dev/null || fail "the game opened the FIFO for writing"
    [ -p "$dir/tessera.ini" ] && [ ! -s "$dir/fifo.out" ] || fail "the FIFO was written"
    wait_message && grep -q "cannot be read" "$dir/xmessage.txt" || fail "the player was not told"
    ;;
editor-file)
    # A file as editors leave it: a byte-order mark before its first
    # section, CRLF line ends, both kinds of comments, tabs, a Latin-1 and a
    # UTF-8 name, text after sections' names. The volume change alters the
    # volume lines of the first section and nothing else (Allegro would have
    # read that section as none and added another), and the game directory
    # of "[game] ; mine" is found at each start.
    printf '\357\273\277[sound]extra\r\n# levels\r\ndigi_volume = 200\r\n' >"$dir/tessera.ini"
    printf 'midi_volume\t=\t100\r\n\r\n[game] ; mine\r\n\tgame_dir\t= %s\r\n; a comment\r\n' \
        "$game" >>"$dir/tessera.ini"
    printf '[network]\r\nnickname = Zo\353e\r\n[highscore]\r\nname0 = J\303\274rgen\r\n' \
        >>"$dir/tessera.ini"
    printf 'score0 = 321\r\n; the end' >>"$dir/tessera.ini"
    cp "$dir/tessera.ini" "$dir/before.ini"
    others() { grep -av -e '^digi_volume = ' -e '^midi_volume' "$1"; }
    start
    volume_run
    others "$dir/before.ini" >"$dir/before.rest"
    others "$dir/tessera.ini" | cmp - "$dir/before.rest" || fail "a line besides the volumes changed"
    cr=$(printf '\r') tab=$(printf '\t')
    [ "$(sed -n 3p "$dir/tessera.ini")" = "digi_volume = 0$cr" ] &&
        sed -n 4p "$dir/tessera.ini" | grep -aqx "midi_volume$tab=$tab[0-9]*$cr" ||
        fail "the volume lines: $(head -n 4 "$dir/tessera.ini" | od -c)"
    cp "$dir/tessera.ini" "$dir/saved.ini"
    start
    last_click $QUIT
    cmp "$dir/tessera.ini" "$dir/saved.ini" || fail "the next start changed the file"
    ;;
large)
    # A 300 MB settings file is set aside whole with a message; the game
    # starts from the defaults, which look for the data in the start
    # directory, so the data is linked in there.
    ln -s "$game"/* "$dir/"
    printf '[video]\nwidth = 1024\n' >"$dir/tessera.ini"
    truncate -s 300M "$dir/tessera.ini"
    start -nosound
    wait_message && grep -q "kept as $dir/tessera.ini.large" "$dir/xmessage.txt" ||
        fail "no word of the large file"
    [ "$(window_size)" = 800x600 ] || fail "not the default size: $(window_size)"
    last_click $QUIT
    [ ! -e "$dir/tessera.ini" ] || fail "a new settings file though nothing changed"
    [ "$(stat -c %s "$dir/tessera.ini.large")" = 314572800 ] || fail "the large file changed size"
    [ "$(head -c 21 "$dir/tessera.ini.large")" = "$(printf '[video]\nwidth = 1024')" ] ||
        fail "the large file lost its start"
    ;;
damaged-datafiles)
    # Fonts whose glyph has 4 bytes changed (width and height) load and draw
    # a line of text, then break the heap once a game draws them; a default
    # theme with an RLE sprite's size word zeroed (the fuzz seed
    # bad_free_at_unload) made its unload free a wild pointer. Each ends the
    # program with its message, and nothing of them reaches Allegro.
    own_game_data
    # Object, character, width and height; the dialog font's "e" first.
    for damage in '5 e \000\100\000\100' '4 W \000\377\000\377' \
                  '7 q \001\000\001\000' '9 M \000\377\000\377'; do
        set -- $damage
        at=$("$glyph_offset" "$game/fonts.dat" "$1" "$2") || fail "no glyph $2 in font $1"
        rm -f "$dir/data/fonts.dat" "$dir/xmessage.txt"
        cp "$game/fonts.dat" "$dir/data/fonts.dat"
        # shellcheck disable=SC2059
        printf "$3" | dd of="$dir/data/fonts.dat" bs=1 seek="$at" conv=notrunc 2>/dev/null
        refused_at_start "Unable to load fonts!"
    done
    rm "$dir/data/fonts.dat"
    ln -s "$game/fonts.dat" "$dir/data/"
    rm "$dir/data/deftheme.dat"
    cp "$game/deftheme.dat" "$dir/data/"
    size=$(stat -c %s "$dir/data/deftheme.dat")
    printf '\0\0\0\0' | dd of="$dir/data/deftheme.dat" bs=1 seek=$((0x555b % size)) \
        conv=notrunc 2>/dev/null
    start -nosound
    rm -f "$dir/xmessage.txt"
    click $NEW_GAME
    key l                  # "Local game": the lobby
    click 253 152          # the "Standard" tiles
    shot lobby
    # Start: the game loads the theme.
    last_click 703 423 "Error loading theme deftheme.dat!"
    ;;
one-press)
    # One press, one action, as a player presses: each ESC held 30, 150 or
    # 300 ms in a game or on its final table, alone or after F12, Enter or a
    # chat line, goes back to the lobby and no further; each Start clicked
    # once starts the game; F12 in the main menu pictures nothing later.
    # Each game is of one field tile beside the start tile, laid by the
    # pointer and Enter.
    own_game_data
    printf '[name]\nFields\n[tiles]\n1,0,0,0,0,0\n[start]\n1,0,0,0,0,0\n' >"$dir/data/fields.tts"
    printf '[tileset]\nFields = 1\n' >>"$dir/tessera.ini"
    # The lobby has settled: the click comes as a player's once it shows.
    start_game() {
        xdotool mousemove --window "$WIN" 703 423 mousedown 1 sleep 0.2 mouseup 1
        wait_begin
        while in_lobby; do
            waited_out && { shot "$1"; fail "$1: Start did not answer its first click"; }
            sleep 0.05
        done
        wait_game "$1"
    }
    start -nosound
    menu=$(pixel 750 300)
    xdotool key F12
    click $NEW_GAME
    key l                  # "Local game": the lobby
    lobby=$(pixel 750 300)
    pictures=0
    for where in game final; do
        for first in none F12 Return chat; do
            for hold in 0.03 0.15 0.3; do
                what="$where-$first-$hold"
                start_game "$what"
                if [ $where = final ]; then
                    xdotool mousemove --window "$WIN" 408 264   # east of the start tile
                    settle
                    key Return         # the tile goes down
                    key Return         # the turn ends: the final table
                fi
                case $first in
                F12) key F12 ;;
                Return) xdotool key Return; settle ;;
                chat) xdotool type hi; key Return ;;
                esac
                xdotool keydown Escape sleep $hold keyup Escape
                wait_lobby "$what"
                # One picture for each F12 in a game, none for the menu's.
                [ $first = F12 ] && pictures=$((pictures + 1))
                [ ! -e "$dir/data/$(printf 'Screen%02d.pcx' $pictures)" ] ||
                    fail "$what: $(ls "$dir/data" | grep -c Screen) pictures, not $pictures"
            done
        done
    done
    shot lobby
    key Escape             # the main menu
    last_key Escape
    ;;
client-esc)
    # A network client leaves its game with one ESC held 30, 150 or 300 ms,
    # alone or after a chat line and Enter: it goes back to its lobby and no
    # further, and the headless host shows that the player left the game,
    # never that the player quit, until ESC in the lobby ends the session.
    # Each case has a host of its own, which wants a second client for its
    # next game: the client's lobby stays until the ESC there.
    own_game_data
    fields='[name]\nFields\n[tiles]\n8,0,0,0,0,0\n[start]\n1,0,0,0,0,0\n'
    printf "$fields" >"$dir/data/fields.tts"
    printf '[tileset]\nFields = 1\n' >>"$dir/tessera.ini"
    mkdir "$dir/host"
    printf "$fields" >"$dir/host/fields.tts"
    start -nosound
    window_png menu
    # The main menu as at the start, its buttons aside, which glow.
    in_menu() { window_png now && same_pixels menu now "" "rectangle 304,252 495,411"; }
    menu=$(pixel 750 300)
    click $NEW_GAME
    key l                  # "Local game": the lobby, for its colour
    lobby=$(pixel 750 300)
    click 703 453          # Cancel: the main menu
    for first in none chat; do
        for hold in 0.03 0.15 0.3; do
            what="$first-$hold"
            (cd "$dir/host" && exec "$headless" --host 127.0.0.1 --clients 1,2 --games 2 \
                --tileset fields.tts) >"$dir/host/out" 2>&1 &
            host_pid=$!
            timeout $hang sh -c "until grep -q '^local seat 0' '$dir/host/out'; do sleep 0.05; done" ||
                fail "$what: the host did not start"
            click $NEW_GAME
            click 400 321      # "Join Network game"
            click 292 398      # Ok: the join, and the host starts the game
            wait_game "$what"
            [ $first = chat ] && { xdotool type hi; key Return; }
            xdotool keydown Escape sleep $hold keyup Escape
            wait_lobby "$what"
            timeout $hang sh -c "until grep -q 'has left the game!' '$dir/host/out'; do sleep 0.05; done" ||
                fail "$what: the host was not told"
            key Escape         # the lobby ends the session: the main menu
            wait_screen in_menu "$what" "main menu"
            timeout $hang sh -c "until grep -q 'has quit the game!' '$dir/host/out'; do sleep 0.05; done" ||
                fail "$what: the host was not told of the lobby's ESC"
            [ "$(host_lines 'has left the game!')" = 1 ] && [ "$(host_lines 'has quit the game!')" = 1 ] ||
                fail "$what: the host showed $(grep -c '^chat: .* the game!' "$dir/host/out") lines of leaving"
            kill -KILL "$host_pid"
            wait "$host_pid"
            host_pid=
        done
    done
    last_click $QUIT
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "ok ($case)"
