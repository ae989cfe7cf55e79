#!/bin/sh
# Installs ENet if it is missing, builds the transport benchmark in
# build/bench and runs it; given another build's benchmark binary, runs
# both in interleaved rounds instead (compare.sh).
#
# usage: run.sh [OTHER_BENCH [ROUNDS]]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
if ! dpkg-query -W -f='${Status}' libenet-dev 2>/dev/null | grep -q "install ok installed"; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends libenet-dev
fi
sh "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build/bench" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench" --target bench_transport -j 4
bench=$root/build/bench/bench/transport/bench_transport
[ $# -eq 0 ] && exec "$bench"
exec sh "$root/bench/transport/compare.sh" "$bench" "$@"
