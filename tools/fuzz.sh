#!/bin/sh
# Builds the libFuzzer targets with clang (build/fuzz) and runs each for
# SECONDS on its seeds in tests/fuzz/corpus/<target>, JOBS at a time, from
# the random seed FUZZ_SEED (1), so that a run can be repeated. New inputs of
# the run go to build/fuzz/corpus (emptied first: every run starts from the
# seeds alone), findings to build/fuzz/findings.
# Exit status 1 when any target found something.
set -e
seconds=${1:?usage: fuzz.sh SECONDS [TARGET...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/fuzz"
jobs=${JOBS:-4}
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DTESSERA_FUZZ=ON >/dev/null
cmake --build "$dir" -j "${BUILD_JOBS:-$(nproc)}" --target fuzz_targets
targets=${*:-$(cd "$dir/fuzz" && ls)}
mkdir -p "$dir/corpus" "$dir/findings" "$dir/logs"

run_one() {
  t=$1
  rm -rf "$dir/corpus/$t"
  mkdir -p "$dir/corpus/$t" "$dir/findings/$t"
  # An input still running after a minute hangs: a loaded machine and the
  # sanitizers make no input that slow (speed belongs in bench/).
  timeout=60
  limits="-rss_limit_mb=2048"
  # The guard's child may ask for any size and must get its refusal from
  # its own memory limit, not from the fuzzer's.
  [ "$t" = datafile ] && limits="-rss_limit_mb=3072 -malloc_limit_mb=1048576"
  if ASAN_OPTIONS=detect_leaks=0 "$dir/fuzz/$t" -max_total_time="$seconds" -seed="${FUZZ_SEED:-1}" -timeout=$timeout \
      $limits -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$dir/findings/$t/" "$dir/corpus/$t" "$root/tests/fuzz/corpus/$t" \
      >"$dir/logs/$t.log" 2>&1; then
    echo "$t: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/logs/$t.log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "$t: FINDING, see $dir/logs/$t.log and $dir/findings/$t"
    return 1
  fi
}

status=0
running=0
pids=""
for t in $targets; do
  run_one "$t" &
  pids="$pids $!"
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    for p in $pids; do wait "$p" || status=1; done
    pids=""
    running=0
  fi
done
for p in $pids; do wait "$p" || status=1; done
exit $status
