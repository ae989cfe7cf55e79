#!/bin/sh
# Runs a command in a mount namespace of its own, so that what it mounts (a
# small file system it fills) is seen by it alone and goes when it ends.
# Exits 77 where no namespace can be made (run as root).
if [ "${1:-}" != --inside ]; then
    unshare -m true 2>/dev/null || { echo "skipped: no mount namespace here"; exit 77; }
    exec unshare -m --propagation private sh "$0" --inside "$@"
fi
shift
exec "$@"
