#!/bin/sh
# Two builds of the transport benchmark in one run: ROUNDS (default 10)
# rounds, each running both binaries, the one to go first taking turns, so
# that both meet the same load of the machine; then the median of every
# figure. ENet's figure is the median over the runs of both. With CPU set
# every run is pinned to that processor (taskset).
#
# usage: compare.sh BENCH OTHER_BENCH [ROUNDS [FIGURE...]]
#   BENCH is this tree's bench_transport (run.sh builds it and passes it),
#   OTHER_BENCH another build's, e.g. an older commit's built in a worktree
#   of its own; FIGURE numbers are passed to both (a build that does not
#   take them measures every figure).
set -eu
[ $# -ge 2 ] || { echo "usage: compare.sh BENCH OTHER_BENCH [ROUNDS [FIGURE...]]" >&2; exit 2; }
this=$1 other=$2 rounds=${3:-10}
shift 2
[ $# -gt 0 ] && shift
for b in "$this" "$other"; do
    [ -x "$b" ] || { echo "no benchmark binary $b" >&2; exit 2; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pin=
[ -n "${CPU:-}" ] && pin="taskset -c $CPU"

# Runs one binary; its figures as "WHICH<TAB>LABEL<TAB>OURS<TAB>ENET".
run() {
    which=$1 binary=$2
    shift 2
    $pin "$binary" "$@" >"$out/run" || { echo "$binary failed:" >&2; cat "$out/run" >&2; exit 1; }
    awk -v which="$which" -v OFS='\t' 'f && NF >= 4 {
            label = $1
            for (i = 2; i <= NF - 3; i++) label = label " " $i
            print which, label, $(NF - 2), $(NF - 1)
        }
        /^figure / { f = 1 }' "$out/run" >>"$out/figures"
}

round=1
while [ "$round" -le "$rounds" ]; do
    echo "round $round of $rounds" >&2
    if [ $((round % 2)) = 1 ]; then
        run this "$this" "$@"; run other "$other" "$@"
    else
        run other "$other" "$@"; run this "$this" "$@"
    fi
    round=$((round + 1))
done

# Medians per figure, in the order the benchmark prints them.
awk -F '\t' '
    function median(key,    n, i, j, v, t) {
        n = split(values[key], v, " ")
        for (i = 2; i <= n; i++)
            for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    !($2 in seen) { seen[$2] = 1; order[++figures] = $2 }
    { values[$1 SUBSEP $2] = values[$1 SUBSEP $2] " " $3; values["enet" SUBSEP $2] = values["enet" SUBSEP $2] " " $4 }
    END {
        printf "%-40s %12s %12s %12s %10s %10s\n", "figure (median)", "this", "other", "enet", "this/other", "this/enet"
        for (i = 1; i <= figures; i++) {
            f = order[i]
            a = median("this" SUBSEP f); b = median("other" SUBSEP f); e = median("enet" SUBSEP f)
            printf "%-40s %12.2f %12.2f %12.2f %10.3f %10.3f\n", f, a, b, e, (b > 0 ? a / b : 0), (e > 0 ? a / e : 0)
        }
    }' "$out/figures"
