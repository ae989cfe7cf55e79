#!/bin/sh
# Runs an echoing netpeer host and a checking netpeer client in a network
# namespace of their own, with only loopback up, and passes when the client
# got every message back complete, in order and once. Exits 77 (skipped)
# where no namespace can be made.
#
# usage: pair.sh NETPEER DRIVER COUNT SIZES [IMPAIRMENT]
#   DRIVER udp or ipx; IMPAIRMENT as TESSERA_NET_IMPAIR, for both processes.
set -u
if [ "${TESSERA_PAIR_INSIDE:-}" != 1 ]; then
    unshare -n true 2>/dev/null || { echo "skipped: no network namespace here"; exit 77; }
    TESSERA_PAIR_INSIDE=1 exec unshare -n sh "$0" "$@"
fi
netpeer=$1 driver=$2 count=$3 sizes=$4 impairment=${5:-}
ip link set lo up || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each end gets its own node on IPX; UDP clients take a free port anyway.
for end in host client; do
    node=7F0000010000
    [ $end = client ] && node=7F0000020000
    cat >"$work/$end.cfg" <<CFG
[conns]
conn_outqueue_size = 32
conn_inqueue_size = 32
conn_resend_rate = 30
[ipx]
address = 00000000/$node
conn_outqueue_size = 16
conn_inqueue_size = 16
CFG
done
target=127.0.0.1 refuse=16381
if [ "$driver" = ipx ]; then target=7F0000010000 refuse=509; fi

export TESSERA_NET_IMPAIR="$impairment"
[ -n "$impairment" ] || unset TESSERA_NET_IMPAIR
"$netpeer" --driver "$driver" --listen acae --config "$work/host.cfg" >"$work/host.log" 2>&1 &
host=$!
"$netpeer" --driver "$driver" --connect "$target" --config "$work/client.cfg" -k 5 \
    --send "$count" --sizes "$sizes" --seed 7 --refuse "$refuse" --timeout 240 \
    >"$work/client.log" 2>&1
status=$?
kill -TERM $host
wait $host
host_status=$?
expected=$((20 + 5 + count))
if [ $status -ne 0 ] || [ $host_status -ne 0 ] ||
    ! grep -q "^done 0 received $expected\$" "$work/client.log" ||
    ! grep -q "^refused $refuse\$" "$work/client.log"; then
    echo "client exit $status, host exit $host_status"
    echo "--- client"; grep -v '^sent\|^recv' "$work/client.log"; tail -5 "$work/client.log"
    echo "--- host"; grep -v '^sent\|^recv' "$work/host.log"; tail -5 "$work/host.log"
    exit 1
fi
echo "$driver: $expected messages back in order${impairment:+ under $impairment}"
grep -c '^sent' "$work/client.log" | sed 's/^/client sent /'
