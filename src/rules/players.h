// Player table: one record per player colour of the game's theme.
#pragma once

constexpr int MAX_PLAYERS = 8;
constexpr int PAWN_KINDS = 4;      // 0 peasant, 1 bigman, 2 builder, 3 pig
constexpr int SCORE_CATEGORIES = 8; // 0 roads, 1 farms, 2 cloisters, 3 cities, 4 trade goods
constexpr int GOODS_SLOTS = 4;     // kinds 1-3 of the tile flags in slots 0-2

// Pawns of one kind a player may get: two digits, what the side panel shows.
constexpr int PAWN_COUNT_MAX = 99;

struct PLAYER {
    int supply[PAWN_KINDS];
    int colour;
    int score[SCORE_CATEGORIES];
    int goods[GOODS_SLOTS];
};

// The rules stay free of Allegro: the caller hands in its makecol.
using MakeColourFn = int (*)(int r, int g, int b);

// colours is the theme's colour count; more than MAX_PLAYERS are cut.
void init_players(int colours, int peasants, int bigmen, int builders, int pigs,
                  MakeColourFn make_colour);
void free_players();

int get_player_count();
int get_player_supply(int player, int kind);
int get_player_colour(int player);
int get_player_score(int player, int category);
int get_player_total(int player);
int get_player_goods(int player, int kind);
int get_player_goods_count(int player, int kind);

// The rules' writers: pawns change supplies, scoring adds scores and goods.
// Out-of-range players, kinds or categories are ignored.
void add_player_supply(int player, int kind, int delta);
void add_player_score(int player, int category, int points);
void add_player_goods(int player, int kind, int count);
