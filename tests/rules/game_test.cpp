/*
 * Plays whole games of the built-in tileset with a fixed strategy and checks the rules' invariants
 * after every turn and again at the end. play_built_in_game clears all global board, player and
 * tileset state, seeds the random stream and builds the deck. Each turn, play_turn takes the first
 * rotation that fits somewhere, the first open position that accepts the tile and the first legal
 * pawn cell, then scores. The per-turn checks read the shared globals directly: deck, placed_list
 * and the region tables. Each game's moves and final scores go into a GAME_RECORD, so runs with
 * the same seed and with different seeds can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rules/pawns.h"
#include "rules/placement.h"
#include "rules_fixture.h"

namespace {

const int PLAYERS = 4;

// Moves hold four ints for a placed tile but a single -1 for a dropped one, so the vector's length
// alone does not give the number of turns.
struct GAME_RECORD {
    std::vector<int> moves;  // tile, x, y, pawn cell per turn; -1 for a dropped tile
    std::vector<int> scores;
    // Counts turns whose tile fit nowhere; the end test adds it to placed_count to account for
    // every tile in the deck.
    int dropped = 0;
};

// dropped is left out of the comparison because each drop already shows as a -1 in moves.
bool operator==(const GAME_RECORD &a, const GAME_RECORD &b)
{
    return a.moves == b.moves && a.scores == b.scores;
}

// Facing edge cells of two neighbours show the same sides and corners and,
// once joined, belong to the same region.
void expect_edges_joined(int tile)
{
    const TILE &t = deck[tile];
    // For each side, dx and dy step to the east or south neighbour. Our edge cell is mirrored onto
    // the facing side and masked, so only the bits on the shared side are compared. Checking only
    // east and south still covers every joined pair once, because a tile's west and north
    // neighbours check it from their own side.
    struct { int dx, dy, ours, theirs, mirror; uint32_t mask; } sides[2] = {
        {1, 0, CELL_E, CELL_W, MIRROR_EW, SIDE_MASK_W},
        {0, 1, CELL_S, CELL_N, MIRROR_NS, SIDE_MASK_N},
    };
    for (auto s : sides) {
        // A negative result means no tile lies there, and that side is skipped.
        int other = tile_at(t.x + s.dx, t.y + s.dy);
        if (other < 0)
            continue;
        const CELL &ours = tile_cell(t, s.ours), &theirs = tile_cell(deck[other], s.theirs);
        EXPECT_EQ(mirror_pattern(ours.pattern, s.mirror) & s.mask, theirs.pattern & s.mask)
            << "tiles " << tile << " and " << other;
        EXPECT_EQ(ours.region, theirs.region) << "tiles " << tile << " and " << other;
    }
}

// Fields lose open edges at corner joins too; only roads and cities count them.
void expect_open_edges_not_negative()
{
    for (int r = 1; r < region_counter; r++) {
        if (region_type[r] == REGION_ROAD || region_type[r] == REGION_CITY) {
            ASSERT_GE(open_edges[r], 0) << "region " << r;
        }
    }
}

// The indexes agree with the board: every placed tile is found at its
// position and listed in board order, and each region lists exactly the
// placed cells that carry its id.
void expect_board_indexed()
{
    // Counts the cells that carry a region while walking the placed tiles. This is compared with
    // the total listed in region_cells, so a region cell missing from the lists, or a listed cell
    // too many, makes the two differ.
    size_t cells = 0;
    for (int i = 0; i < placed_count; i++) {
        int tile = placed_list[i];
        EXPECT_EQ(tile_at(deck[tile].x, deck[tile].y), tile);
        if (i > 0) {
            // Each consecutive pair must compare negative, which keeps placed_list strictly
            // ordered with no repeats.
            EXPECT_LT(compare_placed_tiles(placed_list[i - 1], tile), 0);
        }
        for (const auto &row : deck[tile].cells)
            for (const CELL &c : row)
                cells += is_region(c.region);
    }
    size_t listed = 0;
    // Every id is walked, including ids whose region was merged away. Each ref must point at a
    // cell on a placed tile whose region is r.
    for (int r = 0; r < region_counter; r++)
        for (const CELL_REF &ref : region_cells[r]) {
            EXPECT_EQ(ref_cell(ref).region, r);
            EXPECT_TRUE(is_tile_placed(ref.tile));
            listed++;
        }
    EXPECT_EQ(listed, cells);
}

// The first legal cell, row by row, for the first kind the player still has.
int put_first_pawn(int x, int y, int player)
{
    // Returns kind * 9 + cell, with the cell counted row by row. For example, kind 1 at column 2,
    // row 1 is cell 5 and gives 14. The function returns -1 when no pawn was placed.
    for (int kind = 0; kind < PAWN_KINDS; kind++) {
        // A kind with an empty supply is skipped, so the loop falls through to the next kind.
        if (get_player_supply(player, kind) == 0)
            continue;
        for (int cell = 0; cell < 9; cell++)
            if (can_place_pawn(x, y, cell % 3, cell / 3, player, kind)) {
                place_pawn(x, y, cell % 3, cell / 3, player, kind);
                return kind * 9 + cell;
            }
    }
    return -1;
}

void play_turn(int tile, int player, GAME_RECORD &record)
{
    // On success the tile is left in a rotation that fits somewhere, and the unbounded scan below
    // relies on that. When no rotation fits, the turn is recorded as a drop.
    if (!find_fitting_rotation(tile)) {
        record.dropped++;
        record.moves.push_back(-1);
        return;
    }
    int i = 0;
    while (!can_place_tile(tile, open_positions[i].x, open_positions[i].y))
        i++;
    int x = open_positions[i].x, y = open_positions[i].y;
    // join_neighbours follows place_tile before any pawn goes down, so regions are merged when
    // put_first_pawn checks them and when score_turn scores them.
    place_tile(tile, x, y);
    join_neighbours(x, y);
    int pawn = put_first_pawn(x, y, player);
    score_turn(x, y, player);
    record.moves.insert(record.moves.end(), {tile, x, y, pawn});
}

GAME_RECORD play_built_in_game(uint32_t seed)
{
    // With the fake display, rotating tiles and choosing graphics draw random numbers, so the
    // stream advances as the fixture's fake theme makes it.
    FAKE_DISPLAY::install();
    // Everything is cleared first because the same-seed test plays three games in one process.
    free_board();
    free_players();
    free_tile_lines();
    add_tileset_start(nullptr);
    add_tileset_tiles(nullptr);
    // Seeding comes before build_deck, so the deck order and the fake graphics draws follow from
    // the seed alone.
    seed_random(seed);
    build_deck();
    setup_board(PLAYERS);
    // Four players get 7, 1, 1, 1 pawns of the four kinds, the supply the end test expects to find
    // restored.
    init_players(PLAYERS, 7, 1, 1, 1, plain_colour);
    GAME_RECORD record;
    // A negative tile means the deck is empty and ends the game; players move in turn 0 to 3.
    for (int turn = 0, tile; (tile = take_next_tile()) >= 0; turn++) {
        play_turn(tile, turn % PLAYERS, record);
        expect_open_edges_not_negative();
        expect_board_indexed();
    }
    // End scoring runs before the scores are read, so unfinished regions count and pawns go home.
    score_game_end();
    // Seven categories per player give 28 scores, stored player by player.
    for (int p = 0; p < PLAYERS; p++)
        for (int category = 0; category < 7; category++)
            record.scores.push_back(get_player_score(p, category));
    return record;
}

class Game : public testing::Test {
protected:
    void TearDown() override { end_game(); }
};

}  // namespace

TEST_F(Game, BuiltInSetPlayedToTheEndKeepsTheRules)
{
    GAME_RECORD record = play_built_in_game(20261215);
    EXPECT_EQ(tile_count, 99);
    EXPECT_EQ(placed_count + record.dropped, tile_count);
    std::vector<int> placed(placed_list.begin(), placed_list.begin() + placed_count);
    std::sort(placed.begin(), placed.end());
    // std::unique returns end only when the sorted list has no equal neighbours, so no tile was
    // placed twice.
    EXPECT_EQ(std::unique(placed.begin(), placed.end()), placed.end());

    for (int i = 0; i < placed_count; i++)
        expect_edges_joined(placed_list[i]);

    int total = 0;
    for (int p = 0; p < PLAYERS; p++) {
        // After end scoring, every pawn must be back in its player's supply.
        const int initial[PAWN_KINDS] = {7, 1, 1, 1};
        for (int kind = 0; kind < PAWN_KINDS; kind++)
            EXPECT_EQ(get_player_supply(p, kind), initial[kind]) << "player " << p;
        int sum = 0;
        for (int category = 0; category < 7; category++)
            sum += get_player_score(p, category);
        EXPECT_EQ(get_player_total(p), sum);
        total += sum;
    }
    EXPECT_GT(total, 0);
    // With all pawns home, no cell may keep an owner.
    for (int i = 0; i < placed_count; i++)
        for (auto &row : deck[placed_list[i]].cells)
            for (const CELL &c : row)
                EXPECT_EQ(c.owner, -1);
    for (int r = 0; r < region_counter; r++) {
        if (region_type[r] == REGION_NONE)  // merged-away ids are never read again
            continue;
        for (const auto &kinds : region_pawns[r])
            for (int count : kinds)
                EXPECT_EQ(count, 0) << "region " << r;
    }
}

TEST_F(Game, TheSameSeedPlaysTheSameGame)
{
    GAME_RECORD first = play_built_in_game(77);
    GAME_RECORD again = play_built_in_game(77);
    GAME_RECORD other = play_built_in_game(78);
    EXPECT_TRUE(first == again);
    // The record covers every turn and all 28 scores, so a different seed must change at least one
    // move or score.
    EXPECT_FALSE(first == other);
}
