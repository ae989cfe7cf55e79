// Scoring: completed roads, cities and cloisters at the end of each turn,
// and at the end of the game what is left, farms and trade goods. Points go
// to every player with the highest strength in the region.
#ifndef RULES_SCORING_H
#define RULES_SCORING_H

#include <vector>

// Indices of score_settings, named by their settings keys.
enum {
    SCORE_FARM,             // "farm"
    SCORE_FARM_BONUS,       // "farm_bonus"
    SCORE_CATHEDRAL,        // "cathedral"
    SCORE_CATHEDRAL_FINAL,  // "cathedral_final"
    SCORE_INN,              // "inn"
    SCORE_INN_FINAL,        // "inn_final"
    SCORE_TRADEGOODS,       // "tradegoods"
    SCORE_SETTINGS
};

// Score categories of the player table.
enum { CATEGORY_ROADS, CATEGORY_FARMS, CATEGORY_CLOISTERS, CATEGORY_CITIES, CATEGORY_GOODS };

// Highest rule value: three digits, all that the lobby's box shows. With
// DECK_LIMIT tiles no score can then overflow (each tile counts in at most
// nine regions, a city unit twice).
const int SCORE_VALUE_MAX = 999;

extern int score_settings[SCORE_SETTINGS];
extern const int score_settings_initial[SCORE_SETTINGS];
const int pennant_weight = 1;

void score_turn(int x, int y, int player);
void score_game_end();
void score_road(int region, int value, int inn_value);
void score_city(int region, int value, int cathedral_value);
int count_tiles_around(int x, int y);
void take_trade_goods(int region, int player);
int list_city_farms(int city, std::vector<int> &list);
void score_farm_group(const std::vector<int> &fields, int count, int basic, int bonus);

#endif
