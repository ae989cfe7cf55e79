#include "game/game_options.h"

#include "app/settings.h"
#include "game/session.h"
#include "rules/scoring.h"

int pawn_counts[PAWN_KINDS] = {7, 1, 1, 1};
int autoendturn = 1;

void load_game_options(int game_starting)
{
    clear_chat_texts();
    autoendturn = settings_autoendturn();
    if (game_starting && networked && !is_host)
        return;
    read_pawn_settings(pawn_counts);
    read_score_settings(score_settings);
}
