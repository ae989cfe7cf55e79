/*
 * Runs a game without a screen, driven by commands alone. start_headless_game frees any earlier
 * game, loads the tile lines by their catalogue name and sets the game up through start_new_game.
 * note_game_start then records the deck listing. After that, run_headless_command and bot_move
 * draw the mover's tile before each command and log the command. The digest folds the board,
 * regions, players and session into one FNV-1a hash, which peers compare together with the score
 * and deck listings.
 */
#include "game/headless.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "display/theme.h"
#include "game/game_tick.h"
#include "game/commands.h"
#include "game/game_options.h"
#include "game/game_start.h"
#include "base/game_timer.h"
#include "game/game_view.h"
#include "game/session.h"
#include "game/session_link.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/pawns.h"
#include "rules/placement.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/region.h"
#include "rules/scoring.h"
#include "rules/tile_display.h"
#include "rules/tileset.h"

std::vector<std::string> executed_commands;
int dropped_tiles;

namespace {

// Kept from note_game_start, so deck_listing returns the listing made at set-up whatever happens
// afterwards.
std::string built_deck;

// Tile sets are found by name in the catalogue of their directory, as the
// lobby's commands find them.
bool load_tile_lines(const std::string &file, std::string &error)
{
    // Lines from an earlier game are freed first; a null name adds the built-in set's tiles and
    // start tiles.
    free_tile_lines();
    if (file.empty()) {
        add_tileset_tiles(nullptr);
        add_tileset_start(nullptr);
        return true;
    }
    // For "sets/x" the directory is "sets/" and the name is "x"; a name without a slash is looked
    // up in ".".
    size_t slash = file.rfind('/');
    std::string dir = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    char here[4096];
    // The working directory is saved so it can be restored, since the catalogue is scanned from
    // the current directory.
    if (!getcwd(here, sizeof here) || chdir(dir.c_str()) != 0) {
        error = "cannot open the directory of " + file;
        return false;
    }
    scan_tilesets();
    const TILESET *found = nullptr;
    for (int i = 0; i < get_tileset_count(); i++)
        if (get_tileset(i)->file == base)
            found = get_tileset(i);
    if (found) {
        add_tileset_tiles(found->name.c_str());
        add_tileset_start(found->name.c_str());
    }
    // The catalogue is cleared and the directory restored whether or not the set was found.
    clear_tileset_list();
    if (chdir(here) != 0 || !found) {
        error = "not a tile-set file: " + file;
        return false;
    }
    return true;
}

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

std::string edge_patterns(const TILE &tile)
{
    // Four cells of the tile's 3 x 3 grid, each pattern written in lower-case hex without padding
    // and joined by dots.
    return hex(tile.cells[0][1].pattern) + "." + hex(tile.cells[1][0].pattern) + "." +
           hex(tile.cells[1][2].pattern) + "." + hex(tile.cells[2][1].pattern);
}

std::string list_deck()
{
    std::string text = std::to_string(tile_count);
    for (int t = 0; t < tile_count; t++)
        text += " " + edge_patterns(deck[t]);
    return text;
}

void finish_game()
{
    score_game_end();
    request_redraw();
    // Like the tick's game end, but with no high scores, no game-over hook and no "/BACK".
    show_final_scores = game_over = -1;
}

// FNV-1a over numbers, eight bytes each, and texts with their length.
struct DIGEST {
    // The 64-bit FNV-1a offset basis; each byte is XORed in, then multiplied by the 64-bit FNV
    // prime.
    uint64_t hash = 1469598103934665603ull;
    void add(int64_t value)
    {
        for (int i = 0; i < 8; i++) {
            // Bytes are taken lowest first, so a negative value adds its two's-complement bytes.
            hash ^= static_cast<uint64_t>(value >> (8 * i)) & 0xff;
            hash *= 1099511628211ull;
        }
    }
    void add(const char *text)
    {
        // The length goes in first, so "ab" followed by "c" hashes differently from "a" followed
        // by "bc".
        add(static_cast<int64_t>(std::strlen(text)));
        for (; *text; text++) {
            hash ^= static_cast<unsigned char>(*text);
            hash *= 1099511628211ull;
        }
    }
};

void digest_board(DIGEST &d)
{
    d.add(tile_count);
    d.add(deck_next);
    // Every tile of the deck, drawn or not, goes in with its flags and each cell's pattern,
    // region, owner and kind.
    for (const TILE &tile : deck) {
        d.add(tile.flags);
        for (const auto &row : tile.cells)
            for (const CELL &cell : row) {
                d.add(cell.pattern);
                d.add(cell.region);
                d.add(cell.owner);
                d.add(cell.kind);
            }
    }
    d.add(placed_count);
    // Placed tiles go in the order of the placed list, so peers match only if they laid the tiles
    // in the same order.
    for (int i = 0; i < placed_count; i++) {
        const TILE &tile = deck[placed_list[i]];
        d.add(placed_list[i]);
        d.add(tile.x);
        d.add(tile.y);
    }
    d.add(open_count);
    for (int i = 0; i < open_count; i++) {
        d.add(open_positions[i].x);
        d.add(open_positions[i].y);
    }
}

void digest_regions(DIGEST &d)
{
    d.add(region_counter);
    // One entry per region id: its type, open edges, goods and bonus counts, then its pawn counts.
    for (size_t id = 0; id < region_type.size(); id++) {
        const REGION_INFO &info = region_info[id];
        for (int value : {region_type[id], open_edges[id], info.goods[0], info.goods[1],
                          info.goods[2], info.pennants, info.cathedrals, info.inns, info.malus})
            d.add(value);
        for (const auto &counts : region_pawns[id])
            for (int count : counts)
                d.add(count);
    }
}

void digest_players(DIGEST &d)
{
    d.add(get_player_count());
    for (int p = 0; p < get_player_count(); p++) {
        for (int kind = 0; kind < 4; kind++)
            d.add(get_player_supply(p, kind));
        for (int category = 0; category < SCORE_CATEGORIES; category++)
            d.add(get_player_score(p, category));
        for (int kind = 0; kind < GOODS_SLOTS; kind++)
            d.add(get_player_goods(p, kind));
    }
    for (int value : score_settings)
        d.add(value);
    for (int value : pawn_counts)
        d.add(value);
}

void digest_session(DIGEST &d)
{
    // Seat counts and presence are each peer's own view of the session.
    for (int value : {current_player, tile_placed, builder_bonus, extra_turns, last_x, last_y,
                      game_over, game_started, random_seed})
        d.add(value);
    for (int tile : hand)
        d.add(tile);
    for (const SEAT &seat : seats) {
        d.add(seat.name);
        d.add(seat.player);
        d.add(seat.active);
    }
    // The lines oldest first: where the ring starts depends on the lobby
    // lines each peer happened to see.
    for (int k = 0; k < CHAT_LINE_COUNT; k++)
        d.add(chat_lines[(chat_next + k) % CHAT_LINE_COUNT].text);
}

}  // namespace

bool start_headless_game(const HEADLESS_SETUP &setup, std::string &error)
{
    // Frees whatever an earlier game left, so a second call starts from nothing.
    end_headless_game();
    if (!load_tile_lines(setup.tileset, error))
        return false;
    install_game_link();
    init_session_state(SESSION_LOCAL);
    // Seats are marked active before start_new_game; its seat binding then drops any seat past the
    // theme's colours.
    for (int i = 0; i < setup.seats; i++)
        seats[i].active = -1;
    player_count = setup.seats;
    random_seed = static_cast<int>(setup.seed);
    // Memory bitmaps only, so any depth will do.
    if (!setup.theme.empty())
        set_color_depth(32);
    start_new_game(setup.theme.c_str());
    // Checked only after start_new_game, because the colour count is known only once the theme is
    // loaded.
    if (setup.seats > get_player_count()) {
        error = "more seats than player colours";
        return false;
    }
    game_started = -1;
    note_game_start();
    return true;
}

void note_game_start()
{
    executed_commands.clear();
    dropped_tiles = 0;
    built_deck = list_deck();
}

void end_headless_game()
{
    if (is_theme_loaded())
        unload_theme();
    free_board();
    free_players();
    free_tile_lines();
    set_tile_display(nullptr);
}

void draw_mover_tile()
{
    // Counts dropped tiles into dropped_tiles and, when the deck runs out, scores the game with
    // finish_game.
    if (take_mover_tile(&dropped_tiles))
        finish_game();
}

void run_headless_command(const std::string &command)
{
    // The draw comes before the command, as on a networked peer, so every draw falls at the same
    // point of the command stream.
    draw_mover_tile();
    execute_command(command.c_str());
    executed_commands.push_back(command);
}

bool first_tile_spot(int tile, int &x, int &y)
{
    // Open positions are tried in their stored order; x and y are left unchanged when none fits.
    for (int i = 0; i < open_count; i++) {
        POSITION at = open_positions[i];
        if (can_place_tile(tile, at.x, at.y)) {
            x = at.x;
            y = at.y;
            return true;
        }
    }
    return false;
}

bool first_peasant_cell(int player, int &column, int &row)
{
    return find_pawn_cell(last_x, last_y, player, PAWN_PEASANT, &column, &row) != 0;
}

namespace {

void place_bot_pawn(void (*issue)(const std::string &))
{
    int player = seats[current_player].player, column, row;
    // No command is issued when no cell takes a peasant; bot_move still ends the turn.
    if (!first_peasant_cell(player, column, row))
        return;
    char command[96];
    std::snprintf(command, sizeof command, "/pman%d,%d,%d,%d,%d,%d", last_x, last_y, column, row,
                  player, PAWN_PEASANT);
    issue(command);
}

bool place_bot_tile(void (*issue)(const std::string &))
{
    int tile = hand[current_player], x, y;
    if (!first_tile_spot(tile, x, y))
        return false;
    char command[64];
    std::snprintf(command, sizeof command, "/ptile%d,%d,%d", tile, x, y);
    issue(command);
    // Read after issue returns, so this is true only when issue executed the command at once, as
    // run_headless_command does.
    return tile_placed != 0;
}

}  // namespace

bool bot_move(void (*issue)(const std::string &command))
{
    // The draw fills the mover's hand first, and can end the game when the deck is empty.
    draw_mover_tile();
    if (game_over || !seats[current_player].active)
        return false;
    if (!tile_placed) {
        if (!place_bot_tile(issue))
            return false;
        place_bot_pawn(issue);
    }
    issue("/eturn");
    return true;
}

std::string deck_listing()
{
    return built_deck;
}

std::string score_listing()
{
    std::string text;
    for (int i = 0; i < SEAT_COUNT; i++) {
        if (!seats[i].active)
            continue;
        int p = seats[i].player;
        char line[128];
        // Score categories 0 to 4, then the total; seats that are not active get no line.
        std::snprintf(line, sizeof line, "seat %d %d %d %d %d %d %d\n", i, get_player_score(p, 0),
                      get_player_score(p, 1), get_player_score(p, 2), get_player_score(p, 3),
                      get_player_score(p, 4), get_player_total(p));
        text += line;
    }
    return text;
}

std::string state_digest()
{
    DIGEST d;
    digest_board(d);
    digest_regions(d);
    digest_players(d);
    digest_session(d);
    char text[24];
    // Zero-padded to 16 hex digits, which fits the 24-byte buffer together with the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(d.hash));
    return text;
}
