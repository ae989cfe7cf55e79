#!/bin/sh
# Runs a command on a private Xvfb server, on a display number the server
# picks itself, so parallel tests never share or race for one. Start it
# outside any network namespace a test makes: a server inside picks its
# number by an abstract socket that is free there, and takes over the socket
# file of the server outside that holds the same number.
dir=$(mktemp -d)
# Waits give up after the hang limit of tests/hang_limit.h.
hang=120
# -noreset: a server that resets when its last client leaves closes a
# connection still being set up, and the program that made it finds no
# display; the tests' helpers come and go all the time.
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
    3>"$dir/display" 2>"$dir/log" &
pid=$!

server_log() {
    echo "-- the X server's log:" >&2
    cat "$dir/log" >&2
    echo "-- end of the X server's log" >&2
}

give_up() {
    echo "with_xvfb.sh: $*" >&2
    server_log
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    rm -rf "$dir"
    exit 1
}

# Handed over once it answers a client: a server that has named its display
# (a whole line) may still end before it serves one.
end=$(($(date +%s) + hang))
until [ "$(wc -l 2>/dev/null <"$dir/display")" = 1 ] &&
      timeout 10 xdpyinfo -display ":$(cat "$dir/display")" >/dev/null 2>&1; do
    kill -0 $pid 2>/dev/null || give_up "the X server ended before it answered"
    [ "$(date +%s)" -lt $end ] || give_up "the X server did not answer within $hang s"
    sleep 0.1
done
DISPLAY=:$(cat "$dir/display")
export DISPLAY
"$@"
status=$?
if [ $status != 0 ] && [ $status != 77 ]; then
    kill -0 $pid 2>/dev/null || echo "with_xvfb.sh: the X server ended during the test" >&2
    server_log
fi
kill $pid 2>/dev/null
wait $pid 2>/dev/null
rm -rf "$dir"
exit $status
