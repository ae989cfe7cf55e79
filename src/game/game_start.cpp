#include "game/game_start.h"

#include <cstdint>

#include "display/cell_graphics.h"
#include "display/colours.h"
#include "display/theme.h"
#include "display/theme_tile_display.h"
#include "game/game_options.h"
#include "game/game_tick.h"
#include "game/session.h"
#include "rules/deck.h"
#include "rules/players.h"
#include "rules/random.h"

namespace {

// Seat i always plays colour i. A seat the theme has no colour for cannot
// play: it is kept out on every peer alike, since all peers share the theme.
void bind_seats()
{
    int colours = get_player_count();
    for (int i = 0; i < SEAT_COUNT; i++) {
        SEAT &seat = seats[i];
        if (i < colours) {
            seat.player = i;
            seat.shown_score = 0;
        }
        if (networked)
            seat.active = seat.present;
        if (i == local_player)
            seat.active = -1;
        if (i >= colours)
            seat.active = 0;
    }
}

}  // namespace

void start_new_game(const char *theme_file)
{
    // From the seed to the shuffle every peer draws the same numbers: the
    // theme's cell graphics take one draw for each cell they cover.
    seed_random(static_cast<uint32_t>(random_seed));
    int colours = MAX_PLAYERS;
    if (*theme_file) {
        load_theme(theme_file);
        load_tile_graphics();
        install_theme_tile_display();
        colours = get_colour_count();
    }
    clear_chat_texts();
    build_deck();
    setup_board(colours);
    init_players(colours, pawn_counts[0], pawn_counts[1], pawn_counts[2], pawn_counts[3],
                 makecol_fn);
    reset_turn_state();
    reset_game_tick();
    bind_seats();
}

