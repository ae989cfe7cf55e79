/*
 * Holds the pawn supplies and the auto-end-turn choice, and reloads them, with the scoring
 * weights, from the settings, clamping each into range. A networked client starting a game rereads
 * only auto-end-turn and keeps its host's rule values.
 */
#include "game/game_options.h"

#include <algorithm>

#include "base/settings.h"
#include "game/session.h"
#include "rules/scoring.h"

int pawn_counts[PAWN_KINDS] = {7, 1, 1, 1};
int autoendturn = 1;

int score_value_in_range(int value)
{
    return std::clamp(value, 0, SCORE_VALUE_MAX);
}

int pawn_count_in_range(int count)
{
    return std::clamp(count, 0, PAWN_COUNT_MAX);
}

void load_game_options(int game_starting)
{
    clear_chat_texts();
    autoendturn = settings_autoendturn();
    if (game_starting && networked && !is_host)
        return;
    read_pawn_settings(pawn_counts);
    read_score_settings(score_settings);
    for (int &count : pawn_counts)
        count = pawn_count_in_range(count);
    for (int &value : score_settings)
        value = score_value_in_range(value);
}
