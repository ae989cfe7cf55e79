#!/bin/sh
# Seconds from the start of the game to its main menu, on the wall clock and
# in processor time of the process (WALL/CPU), with settings files of these
# kinds: a short one and, of the largest size that is read, one of blanks
# after a value, tile-set keys, the shortest key or section lines (each an
# entry that Allegro's look-ups walk) and empty lines; and one of 300 MB
# (set aside).
# Needs an X display. Usage: startup.sh TESSERA GAME_DIR [RUNS] [KINDS...]
set -eu
tessera=$1 game=$2 runs=${3:-5}
shift 2
[ $# -gt 0 ] && shift
kinds=${*:-short blanks full lines sections keyed empty huge}
# The largest file the game reads, as src/base/settings_file.h has it.
max=$(sed -n 's/^const long SETTINGS_FILE_MAX = \(.*\);$/\1/p' \
      "$(dirname "$0")/../../src/base/settings_file.h")
max=$(($max))
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The data lies in the start directory too, for a run whose settings were
# set aside; allegro_message's pop-up is answered at once.
for f in "$game"/*; do ln -s "$f" "$dir/"; done
mkdir "$dir/bin"
printf '#!/bin/sh\nexit 0\n' >"$dir/bin/xmessage"
chmod +x "$dir/bin/xmessage"
PATH="$dir/bin:$PATH"
export PATH
cd "$dir"

write_settings() {
    rm -f tessera.ini tessera.ini.large
    case $1 in
    short) printf '[network]\nnickname = Ann\n' >tessera.ini ;;
    blanks) printf "[network]\\nnickname = Ann%$((max - 25))s\\n" "" >tessera.ini ;;
    full) awk -v n="$max" 'BEGIN { print "[tileset]"; for (i = 0; i < n / 8; i++) print "set_" i " = 1" }' |
          head -c "$max" >tessera.ini ;;
    lines) yes k | head -c "$max" >tessera.ini ;;
    sections) yes '[s]' | head -c "$max" >tessera.ini ;;
    keyed) printf '[s]\nk\n%.0s' $(seq $((max / 6))) >tessera.ini ;;
    empty) yes '' | head -c "$max" >tessera.ini ;;
    huge) printf '[network]\nnickname = Ann\n' >tessera.ini && truncate -s 300M tessera.ini ;;
    esac
}

# Mean brightness of window $1, 0 to 100.
brightness() {
    b=$(xwd -id "$1" -silent 2>/dev/null |
        convert xwd:- -colorspace Gray -format '%[fx:int(100*mean)]' info: 2>/dev/null)
    echo "${b:-0}"
}

# Until the window shows a picture; then Escape leaves the main menu.
menu_seconds() {
    begin=$(date +%s.%N)
    "$tessera" -nosound >/dev/null 2>&1 &
    pid=$!
    win=
    until [ -n "$win" ] && [ "$(brightness "$win")" -gt 5 ]; do
        kill -0 "$pid" 2>/dev/null || { echo "the game ended" >&2; exit 1; }
        sleep 0.02
        win=$(xdotool search --onlyvisible --name '^Tesseravale$' 2>/dev/null | head -n 1)
    done
    end=$(date +%s.%N)
    # utime and stime: processor time of all its threads, in clock ticks
    cpu=$(awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / hz }' \
        "/proc/$pid/stat")
    xdotool key --window "$win" Escape 2>/dev/null
    timeout 30 tail --pid="$pid" -f /dev/null || kill "$pid"
    wait "$pid" || true
    echo "$end $begin" | awk -v cpu="$cpu" '{ printf "%.2f/%s\n", $1 - $2, cpu }'
}

for kind in $kinds; do
    times=
    for _ in $(seq "$runs"); do
        write_settings "$kind"
        times="$times $(menu_seconds)"
    done
    median=$(echo "$times" | tr ' ' '\n' | sed '/^$/d' | sort -n |
             awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
    echo "$kind: median $median s of$times"
done
