#!/bin/sh
# Runs a build's tests with TMPDIR and TEST_TMPDIR at an empty folder and
# says what they left there; as root it gives them a /tmp of their own as
# well and names everything they made in it, left or not, apart from what the
# X server and GoogleTest's death tests always put there. Exits 0 when both
# stay clean and every test passed.
# Usage: sh tools/temp_check/temp_check.sh BUILD_DIR [CTEST ARGS...]
# (default arguments: -j4 --timeout 900)
set -u
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [CTEST ARGS...]" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
shift
[ $# -gt 0 ] || set -- -j4 --timeout 900
check=$build/temp-check
watch=$build/tools/temp_check/temp_watch

if [ "${TEMP_CHECK_INSIDE:-}" != 1 ]; then
    rm -rf "$check"
    mkdir -p "$check/tmpdir"
    if [ "$(id -u)" = 0 ] && [ -x "$watch" ] && unshare -m true 2>/dev/null; then
        TEMP_CHECK_INSIDE=1 exec unshare -m sh "$0" "$build" "$@"
    fi
    echo "== not root or no temp_watch: /tmp is not watched"
else
    # A /tmp of this run alone, with the X socket folder a system has.
    mount -t tmpfs tmpfs /tmp || exit 2
    mkdir -m 1777 /tmp/.X11-unix
    "$watch" /tmp /tmp/.X11-unix >"$check/made-in-tmp" &
    watcher=$!
    until grep -q '^watching$' "$check/made-in-tmp"; do
        kill -0 $watcher 2>/dev/null || { echo "temp_watch did not start" >&2; exit 2; }
        sleep 0.1
    done
fi

TMPDIR=$check/tmpdir TEST_TMPDIR=$check/tmpdir ctest --test-dir "$build" "$@" \
    >"$check/ctest.log" 2>&1
tests=$?
status=0
if [ $tests -ne 0 ]; then
    echo "== ctest failed (exit $tests); $check/ctest.log:"
    grep -E '\*\*\*|Failed  ' "$check/ctest.log"
    status=1
fi
left=$(find "$check/tmpdir" -mindepth 1)
if [ -n "$left" ]; then
    echo "== left in TMPDIR:"
    echo "$left"
    status=1
fi
if [ -n "${watcher:-}" ]; then
    kill $watcher
    wait $watcher 2>/dev/null
    # Not the tests' own: the X server's socket and locks, and the file in
    # which GoogleTest (1.12, whatever TMPDIR says) catches the output of a
    # death test.
    own='^/tmp/\.X11-unix/X[0-9]*$|^/tmp/\.t?X[0-9]*-lock$|^/tmp/gtest_captured_stream\.'
    echo "== made in /tmp by the X server and GoogleTest: $(grep -c -E "$own" "$check/made-in-tmp")"
    made=$(grep -v -E -e '^watching$' -e "$own" "$check/made-in-tmp" | sort -u)
    if [ -n "$made" ]; then
        echo "== made in /tmp:"
        echo "$made"
        status=1
    fi
    left=$(find /tmp -mindepth 1 ! -path /tmp/.X11-unix)
    if [ -n "$left" ]; then
        echo "== left in /tmp:"
        echo "$left"
        status=1
    fi
fi
[ $status -eq 0 ] && echo "== clean: nothing left in TMPDIR${watcher:+, nothing of the tests' own made in /tmp}"
exit $status
