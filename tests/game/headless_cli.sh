#!/bin/sh
# The runner's command line and output contract: a bot game recorded and
# replayed prints the same digest, and the output lines come in their order.
set -e
runner=$1
work=$2
game_dir=$3
mkdir -p "$work"
"$runner" --seed 9 --seats 3 --bot --record "$work/game.rec" > "$work/bot.out"
"$runner" --seed 9 --seats 3 "$work/game.rec" > "$work/replay.out"
cmp "$work/bot.out" "$work/replay.out"
awk '
NR == 1 { if ($1 != "deck" || $2 != 99 || $3 != "c0.a.a.0" || NF != 101) exit 1; next }
NR == 2 { if ($1 != "regions" || $2 < 1) exit 2; next }
NR <= 5 { if ($1 != "seat" || $2 != NR - 3 || NF != 8 || $8 != $3 + $4 + $5 + $6 + $7) exit 3; next }
NR == 6 { if ($1 != "placed" || $3 != "dropped" || $2 + $4 != 99) exit 4; next }
NR == 7 { if ($1 != "digest" || $2 !~ /^[0-9a-f]+$/) exit 5; next }
{ exit 6 }
END { if (NR != 7) exit 7 }' "$work/bot.out"
# A script runs before the bot; unknown options are refused.
printf '/msg#-1: hi\n/pnm1,Bo\n' > "$work/chat.txt"
"$runner" --seed 9 --seats 3 --bot "$work/chat.txt" > "$work/chat.out"
! cmp -s "$work/bot.out" "$work/chat.out"
# The theme's graphics choice draws in lockstep: the same theme gives the
# same game, no theme another deck order.
themed="--seed 9 --seats 5 --theme $game_dir/deftheme.dat --tileset $game_dir/standard.tts --bot"
"$runner" $themed > "$work/theme1.out"
"$runner" $themed > "$work/theme2.out"
cmp "$work/theme1.out" "$work/theme2.out"
[ "$(head -1 "$work/theme1.out")" != "$(head -1 "$work/bot.out")" ]
# Damaged themes, each the built one with BYTES (printf's form) written at
# AT, are refused with the message before anything is drawn with them, and
# without a word from the sanitizers or the C library's heap checks.
refused() {
    cp "$game_dir/deftheme.dat" "$work/$1.dat"
    printf "$3" | dd of="$work/$1.dat" bs=1 seek="$2" conv=notrunc 2>/dev/null
    if "$runner" --seats 2 --bot --theme "$work/$1.dat" > "$work/$1.out" 2>&1; then exit 9; fi
    grep -q "Error loading theme $work/$1.dat!" "$work/$1.out"
    if grep -q "runtime error\|Sanitizer\|free()\|corrupt" "$work/$1.out"; then exit 10; fi
}
# The first cell graphic claims to be 65535 pixels wide: its width follows
# the variant's name "V0", the type, two sizes and the depth.
cell=$(grep -obUa 'V0BMP ' "$game_dir/deftheme.dat" | head -1 | cut -d: -f1)
refused wide $((cell + 16)) '\377\377'
# The fuzz seed bad_free_at_unload: a pawn sprite's size word zeroed made the
# theme's unload free a wild pointer.
refused unload $((0x555b % $(stat -c %s "$game_dir/deftheme.dat"))) '\0\0\0\0'
if "$runner" --frobnicate 2>/dev/null; then exit 8; fi
exit 0
