#!/bin/sh
# A stranger's flood costs a session nothing that matters: plays netplay.sh's
# flood scenario twice with the same seed, side by side (each in a network of
# its own, so that both meet the same load of the machine), once quietly and
# once with a stranger flooding TARGET (netplay.sh -f), and passes when both
# pass and the flooded games took at most 1.5 times as long as the quiet
# ones. Exits 77 where netplay.sh skips.
#
# usage: flood.sh client|host-end|every [NETPLAY OPTIONS]...
set -u
here=$(cd "$(dirname "$0")" && pwd)
target=$1
shift
took() { awk '/^games took / { print $3 }' "$1"; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for run in none "$target"; do
    (sh "$here/netplay.sh" "$@" -f "$run" flood >"$out/$run" 2>&1; echo $? >"$out/$run.status") &
done
wait
for run in none "$target"; do
    echo "== flood: $run"
    cat "$out/$run"
    status=$(cat "$out/$run.status")
    [ "$status" = 0 ] || exit "$status"
    [ -n "$(took "$out/$run")" ] || { echo "FAILED: no time for the games"; exit 1; }
done
quiet=$(took "$out/none") flooded=$(took "$out/$target")
echo "games took $quiet ms quietly, $flooded ms flooded ($target)"
[ $((flooded * 2)) -le $((quiet * 3)) ] || { echo "FAILED: over 1.5 times as long"; exit 1; }
