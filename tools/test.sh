#!/bin/sh
# Builds everything twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/tools/setup.sh"
jobs=$(nproc)
status=0
for variant in plain sanitize; do
  dir="$root/build/test-$variant"
  san=OFF
  [ "$variant" = sanitize ] && san=ON
  cmake -S "$root" -B "$dir" -DTESSERA_SANITIZE=$san >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== tests: $variant build"
  # Limits catch hangs only: a loaded machine in the sanitizer build is slow.
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 900 || status=1
done
echo "== fuzz targets, 30 s each"
sh "$root/tools/fuzz.sh" 30 || status=1
exit $status
