#!/bin/sh
# A netplay run whose starting shell ends while a peer is frozen plays on as
# if that shell were still there. The run is a job of a shell with job
# control, in a process group of its own, whose leader ends once a peer has
# frozen: the group is orphaned during the freeze, as that of a run started
# in the background from a shell that has ended since.
#
# usage: orphaned_freeze.sh NETPLAY [NETPLAY OPTIONS]... SCENARIO
set -u
netplay=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
W=$work bash -c 'set -m
    (
        (sh -c "echo \$\$ >\"$W/pid\"; exec sh \"\$@\"" sh "$@" >"$W/out" 2>&1; echo $? >"$W/status") &
        until grep -aqs "^clock [0-9]* freezing" "$W"/run/peer*/out || [ -f "$W/status" ]; do
            sleep 0.1
        done
    ) &
    set +m
    wait' sh "$netplay" -k "$work/run" "$@"
until [ -f "$work/status" ]; do
    kill -0 "$(cat "$work/pid")" 2>/dev/null || [ -f "$work/status" ] || {
        echo "FAIL: the run was hung up"
        cat "$work/out"
        exit 1
    }
    sleep 0.2
done
cat "$work/out"
exit "$(cat "$work/status")"
