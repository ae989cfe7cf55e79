#!/bin/sh
# Plays whole networked sessions between tessera-headless processes: a host
# and 1 to 7 clients in a network namespace of their own (only loopback up),
# optionally through the transport's impairment hook, then compares every
# peer's digest per game. Prints one line per game, the longest the others
# took to see a dead or frozen peer go (at most 15 s) and a last line
# "N passed, N failed"; exits 0 when nothing failed, 77 where no namespace
# can be made (run as root). A peer frozen with --freeze-after goes on 20 s
# later.
#
# usage: netplay.sh [-r RUNNER] [-c CLIENTS] [-d udp|ipx] [-g GAMES]
#                   [-i IMPAIRMENT] [-s SEED] [-t TILESET] [-l SECONDS]
#                   [-R RESEND_MS] [-p "SEAT ARGS"]... [-n "SEAT ARGS"]...
#                   [-j "LOBBY SEAT ARGS"]... [-J "LOBBY SEAT ARGS"]...
#                   [-f none|client|host-end|every] [-k DIR] [SCENARIO]
#   -p adds runner arguments for peer SEAT (0 the host, 1 to 7 the clients
#      in the order they start, which is not always the order of their
#      seats); -n "SEAT ARGS" plans another client process in that place,
#      started once the one before has ended: it joins anew and plays the
#      games after those of the processes before it.
#   -j "LOBBY SEAT ARGS" plans a newcomer for a place of its own: it starts
#      once the host's lobby LOBBY (1 is the first) is open and plays the
#      games from game LOBBY on; its join must end within 15 s. -J as -j,
#      but it may also be turned away as the game has started, saying so.
#   IMPAIRMENT is TESSERA_NET_IMPAIR for every peer, its seed counted up
#   from one peer to the next; RESEND_MS the resend interval written into
#   every peer's "netlib.cfg" (default: the library's).
#   -f: once every peer has begun game 1, a stranger (tools/flood, from a
#      socket of its own) sends 5000 garbage datagrams a second for 20 s to
#      the first client's socket, to the host's endpoints for its clients,
#      or to every socket of every peer (over IPX at the virtual ports in
#      use); none sends nothing. Either way the run says how long its games
#      took from then on (tools/netplay/flood.sh compares).
#   SCENARIO presets the options, and the options given override it: plain,
#   lossy, ipx, host-esc, quit-second, leave-eturn, early-start,
#   client-killed, host-killed, soak, linger-join, join-at-start,
#   scores-stay, scores-stay-one, scores-after-bye, host-esc-stay,
#   host-esc-stay-old, esc-at-start, esc-at-start-lossy; for dead, frozen and slow peers
#   clients-killed, lobby-killed, client-frozen, frozen-kept, slow-resend;
#   for a stranger's flood flood (-f client). The host is told how many
#   clients plan --stay-on-scores or --esc-on-start (--stayers): it does
#   not wait for them to leave a game that is over. A process that plays on
#   in a game without its seat fails the run.
#   Defaults: 3 clients, udp, one game, seed 7, the build's standard set,
#   300 s.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${TESSERA_NETPLAY_INSIDE:-}" != 1 ]; then
    unshare -n true 2>/dev/null || { echo "skipped: no network namespace here"; exit 77; }
    TESSERA_NETPLAY_INSIDE=1 exec unshare -n sh "$0" "$@"
fi

runner=$root/build/plain/tessera-headless
clients=3 driver=udp games=1 impair= seed=7 tileset= limit=300 resend= keep= flood=
plans=   # lines "SEAT PROCESS ARGS", in the order given
joiners=   # lines "LOBBY SEAT j|J"

scenario() {
    case $1 in
    plain) clients=7 ;;
    lossy) clients=7 impair=seed=11,loss=10,dup=10,reorder=10 ;;
    ipx) clients=3 driver=ipx ;;
    host-esc) plan p "0 --esc-after 8" ;;
    quit-second) games=2; plan p "0 --clients 3,2"; plan p "2 --games 1 --quit-after 6" ;;
    leave-eturn) impair=seed=5,loss=10,dup=10,reorder=10; plan p "2 --esc-after 5" ;;
    early-start)
        games=2
        for seat in 1 2 3; do plan p "$seat --stay-on-scores"; done
        plan p "0 --start-early" ;;
    client-killed) plan p "2 --die-after 6" ;;
    host-killed) plan p "0 --die-after 6" ;;
    # Dead, frozen and slow peers, hit whoever is to move.
    clients-killed) for seat in 1 3; do plan p "$seat --die-after 6 --any-turn"; done ;;
    # Dead at the final scores, while the host's lobby waits for it.
    lobby-killed) games=2 clients=2; plan p "2 --games 1 --die-after 999"; plan n "2 --games 1" ;;
    # Frozen 20 s: let go by the host, or by nobody when the host keeps
    # every seat, till it comes back and leaves with a goodbye.
    client-frozen) plan p "2 --freeze-after 5 --any-turn" ;;
    frozen-kept) plan p "0 --keep-seats"; plan p "2 --freeze-after 5 --any-turn" ;;
    # Slow acknowledgements that are no sign of death.
    slow-resend) clients=7 impair=seed=11,loss=30,dup=10,reorder=10 resend=1500 ;;
    linger-join)
        # A client stays on its final scores until a newcomer has joined:
        # the newcomer is let in, and the next game waits for that client.
        games=2 clients=2
        plan p "0 --clients 2,3"; plan p "1 --stay-for-newcomer"; join j "2 3 --games 1" ;;
    # A client on its final scores holds up neither the host's next game,
    # which brings it in, nor the session's end; alone, or among others
    # who come back.
    scores-stay) games=2 clients=1; plan p "1 --stay-on-scores" ;;
    scores-stay-one) games=2 clients=3; plan p "2 --stay-on-scores" ;;
    # Still on the final scores 20 s after the host's goodbye: told that
    # the host closed the session, and never that it stopped answering.
    scores-after-bye) clients=2; plan p "1 --stay-on-scores --stay-after-goodbye 20" ;;
    # The host leaves the first game while it runs, and a client stays on
    # that game's final scores: the game's end frees the host's Start, and
    # the next game brings that client in.
    host-esc-stay) games=2 clients=2; plan p "0 --esc-after 4 --in-game 1"; plan p "1 --stay-on-scores" ;;
    # The same with a client that says nothing when that game ends, as an
    # older peer: the host starts once that game has had no move for the
    # bound (30 s), and the start brings the client in.
    host-esc-stay-old) scenario host-esc-stay; plan p "1 --no-back" ;;
    # Clients press ESC on the final scores of game 1 before the host's next
    # start (seat 2: the host waits for it), as the start comes to them
    # (seat 1: its leave crosses the start, so it is out of game 2 on every
    # peer and lets it pass), or at once in game 2 (seat 3). The host, told
    # of one stayer, starts game 3 without waiting for the last of game 2's
    # seats, whose leave may cross that start as well.
    esc-at-start)
        games=3
        plan p "1 --esc-on-start --in-game 1"; plan p "3 --esc-after 0 --in-game 2 --any-turn" ;;
    esc-at-start-lossy) scenario esc-at-start; impair=seed=17,loss=10 ;;
    join-at-start)
        # Through 30 % loss, the host starts the moment it has welcomed its
        # second client, before that one has its reply or names its seat; a
        # newcomer asks meanwhile: it plays the game or is told it started.
        clients=2 impair=seed=13,loss=30
        plan p "0 --count-welcomed"; join J "1 3" ;;
    soak)
        clients=7 games=20 impair=seed=23,loss=30,dup=10,reorder=20 limit=3600
        tileset=$root/tests/net/session/data/short.tts
        # Seats 4 to 7 change hands between games; some leave mid-game.
        for seat in 4 5 6 7; do
            done_games=0 stint=$((seat - 2)) kind=p
            while [ $((done_games + stint)) -lt 20 ]; do
                how="--quit-after 999"
                [ $((seat % 2)) = 1 ] && how="--leave-after $((seat * 3))"
                plan $kind "$seat --games $stint $how"
                done_games=$((done_games + stint)) kind=n
            done
            plan n "$seat --games $((20 - done_games))"
        done ;;
    # Five games of about 4.5 s each, all under a flood of 20 s, and a
    # newcomer that asks to join meanwhile: it plays or is told the game
    # has started.
    flood) games=5 clients=2 flood=client; join J "2 3 --games 4" ;;
    *) echo "unknown scenario $1"; exit 2 ;;
    esac
}

# plan p|n "SEAT ARGS": more arguments for the seat's last process, or a
# new process for the seat.
plan() {
    seat=${2%% *}
    last=$(printf '%s' "$plans" | awk -v s="$seat" '$1 == s && $2 > n { n = $2 } END { print n + 0 }')
    [ "$last" = 0 ] && last=1 || { [ "$1" = n ] && last=$((last + 1)); }
    plans="$plans$seat $last ${2#* }
"
}

# join j|J "LOBBY SEAT ARGS": a newcomer (-j, -J).
join() {
    set -- "$1" $2
    joiners="$joiners$2 $3 $1
"
    shift 2
    plan p "$* "
}

scenarios="plain lossy ipx host-esc quit-second leave-eturn early-start client-killed host-killed soak"
scenarios="$scenarios clients-killed lobby-killed client-frozen frozen-kept slow-resend"
scenarios="$scenarios linger-join join-at-start scores-stay scores-stay-one scores-after-bye host-esc-stay"
scenarios="$scenarios host-esc-stay-old esc-at-start esc-at-start-lossy"
scenarios="$scenarios flood"
if [ $# -gt 0 ]; then
    eval name=\${$#}
    case " $scenarios " in *" $name "*) scenario "$name" ;; esac
fi

while getopts r:c:d:g:i:s:t:l:R:p:n:j:J:f:k: option; do
    case $option in
    r) runner=$OPTARG ;; c) clients=$OPTARG ;; d) driver=$OPTARG ;; g) games=$OPTARG ;;
    i) impair=$OPTARG ;; s) seed=$OPTARG ;; t) tileset=$OPTARG ;; l) limit=$OPTARG ;;
    R) resend=$OPTARG ;; p) plan p "$OPTARG" ;; n) plan n "$OPTARG" ;; k) keep=$OPTARG ;;
    f) flood=$OPTARG ;;
    j|J) join "$option" "$OPTARG" ;;
    *) awk '/^# usage:/ { u = 1 } /^set -u/ { exit } u' "$0"; exit 2 ;;
    esac
done
runner=$(cd "$(dirname "$runner")" && pwd)/$(basename "$runner")
[ -n "$tileset" ] || tileset=$(dirname "$runner")/game/standard.tts
[ -x "$runner" ] && [ -f "$tileset" ] || { echo "no runner $runner or tile set $tileset"; exit 2; }
flooder=$(dirname "$runner")/tools/flood/flood
case $flood in
'' | none) ;;
client | host-end | every) [ -x "$flooder" ] || { echo "no flooder $flooder"; exit 2; } ;;
*) echo "unknown flood target $flood"; exit 2 ;;
esac

ip link set lo up || exit 1
work=${keep:-$(mktemp -d)}
[ -z "$keep" ] || rm -rf "$keep"
mkdir -p "$work"
# No peer, and no flood, outlives the run.
stop_peers() {
    for pid in "$work"/peer*/pid; do
        [ -f "$pid" ] && [ ! -f "${pid%pid}status" ] && kill -KILL "$(cat "$pid")" 2>/dev/null
    done
    [ -f "$work/flood.pid" ] && kill -TERM "$(cat "$work/flood.pid")" 2>/dev/null
    wait
}
trap 'stop_peers; [ -n "$keep" ] || rm -rf "$work"' EXIT
unset TESSERA_NET_IMPAIR

# The impairment of peer n: its own seed, so that no two lose alike.
peer_impairment() {
    printf '%s\n' "$impair" | awk -F, -v OFS=, -v n="$1" '{
        for (i = 1; i <= NF; i++) if ($i ~ /^seed=/) { $i = "seed=" (substr($i, 6) + n); s = 1 }
        if (!s) $0 = $0 ",seed=" n
        print }'
}

host_address=127.0.0.1 join_address=127.0.0.1
[ "$driver" = ipx ] && host_address=acae join_address=7F0000010000

# The runner arguments of every process, one per line: "SEAT ARGS".
processes() {
    stayers=$(printf '%s' "$plans" | grep -cE -- '--(stay-on-scores|esc-on-start)')
    printf '0 --host %s --clients %s' "$host_address" "$clients"
    [ "$stayers" = 0 ] && echo || echo " --stayers $stayers"
    seat=1
    while [ $seat -le "$clients" ]; do
        printf '%s --join %s\n' $seat "$join_address"
        seat=$((seat + 1))
    done
    printf '%s' "$joiners" | awk -v a="$join_address" '{ print $2, "--join", a }'
}

# The arguments of process n of a seat: the seat's own, then the plan's.
process_args() {
    base=$(processes | awk -v s="$1" '$1 == s { $1 = ""; print }')
    extra=$(printf '%s' "$plans" | awk -v s="$1" -v n="$2" '$1 == s && $2 == n { $1 = $2 = ""; printf "%s ", $0 }')
    echo "$base --driver $driver --games $games --seed $seed --tileset $(basename "$tileset") $extra"
}

process_count() {
    printf '%s' "$plans" | awk -v s="$1" '$1 == s && $2 > n { n = $2 } END { print (n > 1 ? n : 1) }'
}

count=0
# Starts process n of a seat in a directory of its own; its IPX node is
# 127.0.0.COUNT.
start() {
    count=$((count + 1))
    dir=$work/peer$count
    mkdir -p "$dir"
    cp "$tileset" "$dir/"
    {
        echo "[conns]"
        [ -n "$resend" ] && echo "conn_resend_rate = $resend"
        echo "[ipx]"
        printf 'address = 00000000/7F0000%02X0000\n' $count
    } >"$dir/netlib.cfg"
    args=$(process_args "$1" "$2")
    echo "$1 $2 $args" >"$dir/plan"
    # Its games follow those of the seat's processes before it.
    offset=$(cat "$work/seat$1.games" 2>/dev/null || echo 0)
    echo "$offset" >"$dir/offset"
    echo "$args" | awk -v o="$offset" '{ for (i = 1; i < NF; i++) if ($i == "--games") g = $(i + 1) }
        END { print o + g }' >"$work/seat$1.games"
    # A peer planned to freeze runs in a session of its own: the kernel hangs
    # up a stopped process once its process group is orphaned, as the run's
    # is when the shell that started the run in the background ends.
    own_session=
    case $args in *--freeze-after*) own_session=setsid ;; esac
    (
        [ -z "$impair" ] || export TESSERA_NET_IMPAIR="$(peer_impairment $count)"
        cd "$dir" && sh -c 'echo $$ >pid; exec "$0" "$@"' $own_session "$runner" $args >out 2>&1
        echo $? >status
    ) &
}

begin=$(date +%s)
elapsed() { echo $(($(date +%s) - begin)); }

# The first "clock MS EVENT" line of an output whose event starts with the
# words given, at MS or later: its MS. (A line may follow "Server is not
# responding!", which ends in none.)
clock_of() {
    tr -d '\000' <"$1" 2>/dev/null | awk -v e="$2" -v after="${3:-0}" '
        { i = index($0, "clock "); if (!i) next; $0 = substr($0, i) }
        $2 >= after && index(substr($0, index($0, $3)), e) == 1 { print $2; exit }'
}

# A frozen peer goes on after the freeze. Looked for only where one is
# planned: the wait loop runs five times a second, a process per peer each.
thaw() {
    case $plans in *--freeze-after*) ;; *) return ;; esac
    for dir in "$work"/peer*; do
        [ -f "$dir/thawed" ] && continue
        at=$(clock_of "$dir/out" freezing)
        [ -n "$at" ] && [ $(($(date +%s%3N) - at)) -ge 20000 ] || continue
        # One that ended meanwhile is told once; its pid may be another's now.
        if [ -f "$dir/status" ]; then
            echo "$(basename "$dir") ended before its thaw: exit $(cat "$dir/status")"
            touch "$dir/thawed"
            continue
        fi
        kill -CONT "$(cat "$dir/pid")" && touch "$dir/thawed"
    done
}

start 0 1
until grep -q '^local seat 0' "$work/peer1/out" 2>/dev/null; do
    [ -f "$work/peer1/status" ] || [ "$(elapsed)" -ge "$limit" ] && { echo "host did not start"; cat "$work/peer1/out"; exit 1; }
    sleep 0.1
done
seat=1
while [ $seat -le "$clients" ]; do
    start $seat 1
    seat=$((seat + 1))
done

# Starts each newcomer whose lobby is open; 1 while one waits.
start_joiners() {
    waiting=0
    [ -n "$joiners" ] || return 0
    lobbies=$(grep -c '^lobby open' "$work/peer1/out")
    for joiner in $(printf '%s' "$joiners" | awk '{ print $1 ":" $2 }'); do
        lobby=${joiner%:*} seat=${joiner#*:}
        [ -f "$work/seat$seat.games" ] && continue
        waiting=1
        [ "$lobbies" -ge "$lobby" ] || continue
        echo $((lobby - 1)) >"$work/seat$seat.games"
        start "$seat" 1
    done
    return $waiting
}

# The UDP sockets of a process, one a line; the any-address as loopback.
sockets_of() {
    ss -Huanp | awk -v p="pid=$1," 'index($0, p) { a = $4; sub(/^(0\.0\.0\.0|\*):/, "127.0.0.1:", a); print a }'
}

# The stranger's targets for -f; over IPX each peer has one socket, and the
# virtual ports follow it: the client's is 2, the host's for its clients 2
# on, its listening one 1.
flood_targets() {
    ports() { [ "$driver" = ipx ] && printf '@%s' "$1"; }
    case $flood in
    client) sockets_of "$(cat "$work/peer2/pid")" | sed "s/\$/$(ports 2)/" ;;
    host-end) sockets_of "$(cat "$work/peer1/pid")" | grep -v ':24785$' | sed "s/\$/$(ports 2-8)/" ;;
    every) for pid in "$work"/peer*/pid; do sockets_of "$(cat "$pid")"; done | sed "s/\$/$(ports 1-8)/" ;;
    esac
}

# With -f other than none: the flood starts once every peer has begun game 1.
start_flood() {
    case $flood in '' | none) return ;; esac
    [ -f "$work/flood.pid" ] && return
    for dir in "$work"/peer*; do grep -aq '^deck ' "$dir/out" 2>/dev/null || return; done
    targets=$(flood_targets)
    echo "flood to" $targets
    "$flooder" --rate 5000 --seconds 20 $targets >"$work/flood.out" 2>&1 &
    echo $! >"$work/flood.pid"
}

# Milliseconds from the moment every first peer had begun game 1 to the last
# game over, by the peers' own clock lines.
games_took() {
    n=1
    while [ $n -le $((clients + 1)) ]; do
        tr -d '\000' <"$work/peer$n/out"
        n=$((n + 1))
    done | awk '{ i = index($0, "clock "); if (!i) next; $0 = substr($0, i) }
        $3 == "game" && $4 == 1 && $5 == "begins" && $2 > begin { begin = $2 }
        $3 == "game" && $5 == "over" && $2 > end { end = $2 }
        END { if (begin && end > begin) print end - begin }'
}

# Waits for every process. A seat's next process starts when the last one
# has ended and the host's lobby after that one's last game is open, so
# that it joins there; after a killed one, once the host has let its seat go.
timed_out=0
while :; do
    running=0
    thaw
    start_flood
    start_joiners || running=1
    for dir in "$work"/peer*; do
        [ -f "$dir/status" ] || { running=1; continue; }
        [ -f "$dir/followed" ] && continue
        set -- $(cat "$dir/plan")
        [ "$2" -lt "$(process_count "$1")" ] || { touch "$dir/followed"; continue; }
        running=1
        lobbies=$(grep -c '^lobby open' "$work/peer1/out")
        [ "$lobbies" -gt "$(cat "$work/seat$1.games")" ] || [ -f "$work/peer1/status" ] || continue
        died=$(clock_of "$dir/out" dying)
        [ -z "$died" ] || [ -n "$(clock_of "$work/peer1/out" "seat $(awk '/^local seat/ { print $3 }' "$dir/out") gone" "$died")" ] ||
            [ -f "$work/peer1/status" ] || continue
        touch "$dir/followed"
        start "$1" $(($2 + 1))
    done
    [ $running = 0 ] && break
    if [ "$(elapsed)" -ge "$limit" ]; then
        timed_out=1
        stop_peers
        break
    fi
    sleep 0.2
done

if [ -n "$flood" ]; then
    if [ -f "$work/flood.pid" ]; then
        kill -TERM "$(cat "$work/flood.pid")" 2>/dev/null
        wait "$(cat "$work/flood.pid")"
        cat "$work/flood.out"
    fi
    games_ms=$(games_took)
    [ -n "$games_ms" ] && echo "games took $games_ms ms"
fi
host_dies=$(awk '{ print / --die-after / ? 1 : 0; exit }' "$work/peer1/plan")
# A newcomer that may be turned away may also come in a lobby later than the
# one it was started in, on a loaded machine: its games are those after the
# host's game whose deck was its first.
for seat in $(printf '%s' "$joiners" | awk '$3 == "J" { print $2 }'); do
    dir=$(grep -l "^$seat 1 " "$work"/peer*/plan | head -1)
    dir=${dir%/plan}
    first=$(grep -m1 '^deck ' "$dir/out" 2>/dev/null)
    [ -n "$first" ] || continue
    came=$(grep '^deck ' "$work/peer1/out" | grep -nxF -- "$first" | head -1 | cut -d: -f1)
    [ -n "$came" ] && echo $((came - 1)) >"$dir/offset"
done
passed=0 failed=0
# Every finished game as "GAME DIGEST": a process's game K is the seat's
# game K plus the games of the seat's processes before it.
for dir in "$work"/peer*; do
    awk -v offset="$(cat "$dir/offset")" \
        '/^digest / { d = $2 } /^game [0-9]+ over$/ { print $2 + offset, d }' "$dir/out"
done >"$work/digests"
# A game passes when every peer that finished it holds the same digest, and
# somebody did (nobody can once the host was killed).
game=1
while [ $game -le "$games" ]; do
    finished=$(awk -v g=$game '$1 == g' "$work/digests" | wc -l)
    digests=$(awk -v g=$game '$1 == g { print $2 }' "$work/digests" | sort -u | wc -l)
    if [ $timed_out = 0 ] && [ "$digests" = 1 ]; then
        echo "game $game: $finished peers agree"
        passed=$((passed + 1))
    elif [ $timed_out = 0 ] && [ "$finished" = 0 ] && [ "$host_dies" = 1 ]; then
        echo "game $game: left by every peer after the host died"
        passed=$((passed + 1))
    else
        why=
        [ $timed_out = 1 ] && why=" (time limit reached)"
        echo "game $game: FAILED: $finished peers finished with $digests digests$why"
        failed=$((failed + 1))
    fi
    game=$((game + 1))
done
# Every process ends as it meant to: killed when told to die, out of the
# session when its host died or it was frozen, else having played all its
# games.
for dir in "$work"/peer*; do
    set -- $(cat "$dir/plan")
    expected=0
    grep -q -- '--die-after' "$dir/plan" && expected=137
    grep -q -- '--freeze-after' "$dir/plan" && expected=1
    [ "$expected" = 0 ] && [ "$1" != 0 ] && [ "$host_dies" = 1 ] && expected=1
    status=$(cat "$dir/status" 2>/dev/null || echo killed)
    # A newcomer that may be turned away says why; every newcomer's join
    # ends within 15 s.
    kind=$(printf '%s' "$joiners" | awk -v s="$1" '$2 == s { print $3 }')
    [ "$kind" = J ] && [ "$status" = 1 ] && grep -q '^message: Unable to join. The game has already started' "$dir/out" &&
        expected=1
    # One that came late plays every game left and hears the host close.
    lobby=$(printf '%s' "$joiners" | awk -v s="$1" '$2 == s { print $1 }')
    [ "$kind" = J ] && [ "$status" = 1 ] && [ "$(cat "$dir/offset")" -ge "$lobby" ] &&
        [ "$(grep -ac '^game [0-9]* over$' "$dir/out")" = $((games - $(cat "$dir/offset"))) ] &&
        grep -aq '^session over: closed by the host' "$dir/out" && expected=1
    took=$(awk '/^session start took/ { print $4 }' "$dir/out")
    [ -n "$kind" ] && echo "newcomer seat $1: join ended after ${took:-?} ms, exit $status"
    [ -n "$kind" ] && [ "${took:-99999}" -gt 15000 ] && expected="a join within 15 s"
    grep -aq '^seatless in game' "$dir/out" && expected="a seat in every game it plays"
    # A client that stays to the end hears the host's goodbye and is told
    # so, never that the host stopped answering; one that was frozen comes
    # back to hear that it lost the host.
    goodbye=1
    [ "$expected" = 0 ] && [ "$1" != 0 ] && ! grep -Eq -- '--(quit|leave)-after' "$dir/plan" &&
        { ! grep -q '^session over: closed by the host' "$dir/out" ||
            ! grep -q '^message: The host has closed the session' "$dir/out" ||
            grep -aq 'Server is not responding!' "$dir/out"; } && goodbye=0
    grep -q -- '--freeze-after' "$dir/plan" &&
        ! grep -aq 'message: The connection to the host was lost' "$dir/out" && goodbye=0
    if [ "$status" != "$expected" ] || [ $goodbye = 0 ]; then
        echo "peer $(basename "$dir") (seat $1): exit $status, expected $expected"
        tail -4 "$dir/out" | tr -d '\000' | sed 's/^/    /'
        failed=$((failed + 1))
    fi
done
# How long the others took to see a dead or frozen peer go: the host, its
# seat; every client, the host. A host that keeps every seat sees none go.
longest=
for dir in "$work"/peer*; do
    grep -q -- '--keep-seats' "$work/peer1/plan" && break
    died=$(clock_of "$dir/out" dying)
    [ -n "$died" ] || died=$(clock_of "$dir/out" freezing)
    [ -n "$died" ] || continue
    seat=$(awk '/^local seat/ { print $3 }' "$dir/out")
    if [ "$seat" = 0 ]; then
        seen=$(for out in "$work"/peer*/out; do [ "$out" = "$dir/out" ] || clock_of "$out" "host lost" "$died"; done |
            sort -n | tail -1)
    else
        seen=$(clock_of "$work/peer1/out" "seat $seat gone" "$died")
    fi
    if [ -z "$seen" ]; then
        echo "peer $(basename "$dir") (seat $seat): nobody saw it go"
        failed=$((failed + 1))
    elif [ -z "$longest" ] || [ $((seen - died)) -gt "$longest" ]; then
        longest=$((seen - died))
    fi
done
if [ -n "$longest" ]; then
    echo "longest wait for a dead peer: $(awk -v ms="$longest" 'BEGIN { printf "%.1f s", ms / 1000 }')"
    [ "$longest" -le 15000 ] || { echo "FAILED: a dead peer went unnoticed for over 15 s"; failed=$((failed + 1)); }
else
    echo "longest wait for a dead peer: none died"
fi
# For the record: what the host and the busiest client spent.
for dir in "$work"/peer*; do
    awk -v host=$([ "$dir" = "$work/peer1" ] && echo 1 || echo 0) '/^processor time/ { print host, $3 }' "$dir/out"
done | awk '$1 { h = $2 } !$1 && $2 > c { c = $2 } END { printf "processor time: host %.2f s, clients at most %.2f s\n", h, c }'
echo "$passed passed, $failed failed (${driver}, $((clients + 1)) peers${impair:+, $impair}, $(elapsed) s)"
[ $failed = 0 ]
