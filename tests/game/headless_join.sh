#!/bin/sh
# A join where nobody hosts (run it in a private network): the runner gives
# up once the dead-peer bound has passed, with a message and a non-zero exit.
set -u
runner=$1
# Far beyond the bound: only a join that never gives up meets it (as
# tests/hang_limit.h).
hang=120
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
begin=$(date +%s)
timeout -k 10 $hang "$runner" --join 127.0.0.1 >out 2>&1
status=$?
if [ $status = 124 ]; then
    echo "FAIL: the join did not give up within $hang s; it said:"
    cat out
    exit 1
fi
echo "gave up after $(($(date +%s) - begin)) s with exit status $status"
[ $status != 0 ] && grep -q "^message: Nobody answers at 127.0.0.1.$" out || { cat out; exit 1; }
