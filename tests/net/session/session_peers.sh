#!/bin/sh
# Runs one session_peer host and four clients (Ann, Bo and Cy stay in, Dee
# leaves when the game starts, Eve comes too late) in a network namespace
# of their own with only loopback up. Exits 77 (skipped) where no namespace
# can be made.
#
# usage: session_peers.sh SESSION_PEER
set -u
if [ "${TESSERA_PEERS_INSIDE:-}" != 1 ]; then
    unshare -n true 2>/dev/null || { echo "skipped: no network namespace here"; exit 77; }
    TESSERA_PEERS_INSIDE=1 exec unshare -n sh "$0" "$@"
fi
peer=$1
ip link set lo up || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $1"
    for log in "$work"/*.log; do echo "--- $log"; cat "$log"; done
    exit 1
}
# Waits up to 60 s for a line in a log.
wait_for() {
    i=0
    until grep -q "$2" "$work/$1.log" 2>/dev/null; do
        i=$((i + 1)); [ $i -gt 600 ] && fail "no \"$2\" from $1"
        sleep 0.1
    done
}

"$peer" host 4 "$work/end" >"$work/host.log" 2>&1 &
host=$!
wait_for host "^hosting"
seat=1
for name in Ann Bo Cy Dee; do
    mode=stay; [ $name = Dee ] && mode=leave
    "$peer" join $name 4 $mode >"$work/$name.log" 2>&1 &
    eval "pid_$name=\$!"
    wait_for $name "^seat $seat\$"
    seat=$((seat + 1))
done
wait_for host "^started"
wait $pid_Dee || fail "Dee exited $?"
grep -q "^left" "$work/Dee.log" || fail "Dee did not leave"
"$peer" join Eve 4 stay >"$work/Eve.log" 2>&1 || fail "Eve exited $?"
grep -q "^message: Unable to join. The game has already started.\$" "$work/Eve.log" || fail "Eve was not refused"
wait_for Ann "^recv /MSGDee has quit the game!"
wait_for Cy "^recv /MSGDee has quit the game!"
touch "$work/end"
wait $host || fail "host exited $?"
for name in Ann Bo Cy; do
    eval "wait \$pid_$name" || fail "$name exited $?"
    grep -q "^closed" "$work/$name.log" || fail "$name did not see the shutdown"
done

grep -q "^players 4\$" "$work/host.log" || fail "host does not count four players after Dee quit"
for line in "Ann: hi from Ann" "Bo: hi from Bo" "Cy: hi from Cy" "Dee: hi from Dee" \
    "Dee has quit the game!"; do
    grep -q "^chat $line\$" "$work/host.log" || fail "host lacks chat line $line"
done
# From the last join on, every staying client executed the same commands.
for name in Ann Bo Cy; do
    sed -n '/^recv \/MSGDee has joined the game!$/,$p' "$work/$name.log" | grep '^recv' >"$work/$name.seq"
    grep -q '^recv /msg#3: hi from Dee$' "$work/$name.seq" || fail "$name missed Dee's chat"
    grep -q '^recv /LEAV5$' "$work/$name.seq" || fail "$name missed Dee's leave"
    grep -q '^recv /BYE$' "$work/$name.seq" || fail "$name missed the shutdown"
done
cmp -s "$work/Ann.seq" "$work/Bo.seq" && cmp -s "$work/Ann.seq" "$work/Cy.seq" ||
    fail "clients executed different commands"
echo "host and four clients: $(wc -l <"$work/Ann.seq") commands in one order"
