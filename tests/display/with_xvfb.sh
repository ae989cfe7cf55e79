#!/bin/sh
# Runs a command on a private Xvfb server, on a display number the server
# picks itself, so parallel tests never share or race for one.
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp \
    3>"$dir/display" 2>"$dir/log" &
pid=$!
# Until the server names its display or gives up; a server that hangs is
# the test's time limit's to catch.
while [ ! -s "$dir/display" ] && kill -0 $pid 2>/dev/null; do
    sleep 0.1
done
if [ ! -s "$dir/display" ]; then
    cat "$dir/log" >&2
    kill $pid 2>/dev/null
    rm -rf "$dir"
    exit 1
fi
DISPLAY=:$(cat "$dir/display")
export DISPLAY
"$@"
status=$?
kill $pid 2>/dev/null
wait $pid 2>/dev/null
rm -rf "$dir"
exit $status
