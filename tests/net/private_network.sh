#!/bin/sh
# Runs a command in a network namespace of its own with only loopback up, so
# that nothing it sends reaches another test, nor another test's host it.
# Exits 77 where no namespace can be made (run as root).
if [ "${1:-}" != --inside ]; then
    unshare -n true 2>/dev/null || { echo "skipped: no network namespace here"; exit 77; }
    exec unshare -n sh "$0" --inside "$@"
fi
shift
ip link set lo up || exit 1
exec "$@"
