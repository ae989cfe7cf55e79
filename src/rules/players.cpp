/*
 * Keeps one record per player colour in a table that init_players sizes: supplies of the four pawn
 * kinds, scores, goods and a colour value. The getters that take a player return 0 for an
 * out-of-range player or index. The adders ignore such a number, so callers can pass any value.
 */
#include "rules/players.h"

#include <vector>

namespace {

const int player_colours[MAX_PLAYERS][3] = {
    {192, 0, 0},     {150, 224, 255}, {250, 140, 40},  {128, 0, 128},
    {0, 255, 0},     {192, 192, 192}, {255, 180, 255}, {255, 255, 255},
};

std::vector<PLAYER> player_table;

PLAYER *record(int player)
{
    if (player < 0 || player >= (int)player_table.size())
        return nullptr;
    return &player_table[player];
}

bool in_range(int index, int size) { return index >= 0 && index < size; }

}  // namespace

void init_players(int colours, int peasants, int bigmen, int builders, int pigs,
                  MakeColourFn make_colour)
{
    // The count is clamped to the range 0 through MAX_PLAYERS before the table is sized.
    if (colours > MAX_PLAYERS)
        colours = MAX_PLAYERS;
    if (colours < 0)
        colours = 0;
    player_table.assign(colours, PLAYER{});
    for (int i = 0; i < colours; i++) {
        PLAYER &p = player_table[i];
        // Supply slots follow the pawn kind numbers, from PAWN_PEASANT 0 up to PAWN_PIG 3.
        p.supply[0] = peasants;
        p.supply[1] = bigmen;
        p.supply[2] = builders;
        p.supply[3] = pigs;
        // Colour i always takes row i of player_colours, converted by the caller's make_colour.
        p.colour = make_colour(player_colours[i][0], player_colours[i][1], player_colours[i][2]);
    }
}

void free_players()
{
    player_table.clear();
    // shrink_to_fit asks the vector to release its storage as well as empty it.
    player_table.shrink_to_fit();
}

int get_player_count() { return (int)player_table.size(); }

int get_player_supply(int player, int kind)
{
    const PLAYER *p = record(player);
    return p && in_range(kind, PAWN_KINDS) ? p->supply[kind] : 0;
}

int get_player_colour(int player)
{
    const PLAYER *p = record(player);
    return p ? p->colour : 0;
}

int get_player_score(int player, int category)
{
    const PLAYER *p = record(player);
    return p && in_range(category, SCORE_CATEGORIES) ? p->score[category] : 0;
}

int get_player_total(int player)
{
    int total = 0;
    // Sums categories 0 to 6. Any of these beyond SCORE_CATEGORIES reads as 0 through
    // get_player_score.
    for (int category = 0; category < 7; category++)
        total += get_player_score(player, category);
    return total;
}

int get_player_goods(int player, int kind)
{
    const PLAYER *p = record(player);
    return p && in_range(kind, GOODS_SLOTS) ? p->goods[kind] : 0;
}

int get_player_goods_count(int player, int kind) { return get_player_goods(player, kind); }

void add_player_supply(int player, int kind, int delta)
{
    PLAYER *p = record(player);
    if (p && in_range(kind, PAWN_KINDS))
        p->supply[kind] += delta;
}

void add_player_score(int player, int category, int points)
{
    PLAYER *p = record(player);
    if (p && in_range(category, SCORE_CATEGORIES))
        p->score[category] += points;
}

void add_player_goods(int player, int kind, int count)
{
    PLAYER *p = record(player);
    if (p && in_range(kind, GOODS_SLOTS))
        p->goods[kind] += count;
}
