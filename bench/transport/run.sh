#!/bin/sh
# Installs ENet if it is missing, builds the transport benchmark in
# build/bench and runs it.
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
exec "$root/build/bench/bench/transport/bench_transport"
