// Runs under a private Xvfb server (with_xvfb.sh): a game of the generated
// theme and the standard tile set, set up as every peer sets it up and
// played through the command executor, drawn by the in-game screen through
// each update method a window offers, and read back from the X server.
#include "display/board_view.h"
#include "display/cell_graphics.h"
#include "display/colours.h"
#include "display/dirty_rects.h"
#include "display/screen.h"
#include "display/screen_utils.h"
#include "display/theme.h"
#include "game/game_screen.h"
#include "game/game_view.h"
#include "game/chat_lines.h"
#include "game/headless.h"
#include "game/score_table.h"
#include "game/session.h"
#include "rules/board.h"
#include "rules/deck.h"
#include "rules/pawns.h"
#include "rules/placement.h"
#include "rules/players.h"
#include "ui/gui_data.h"

#include "display/x_window_pixels.h"
#include "game/game_input.h"
#include "game/screen/game_window.h"
#include "ui/input_latch.h"
#include "ui/temp_dir.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

inline bool operator==(RGB8 a, RGB8 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

namespace {

const char TITLE[] = "Tesseravale game screen test";
const char *const NAMES[SEAT_COUNT] = {"Ann", "Bob", "Cleo", "Dev", "Eve", "Finn", "Gus", "Hal"};

int floor_mod(int a, int b) { return ((a % b) + b) % b; }

RGB8 rgb_of(int c) { return RGB8{getr(c), getg(c), getb(c)}; }

// Allegro, the window and the interface data once per process, as start-up
// opens them; the layout as the menu loop computes it.
void start_program()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    ASSERT_TRUE(open_game_window(TITLE, TESSERA_GAME_DIR));
    ASSERT_EQ(bitmap_color_depth(screen), 32);   // the theme is loaded at the screen's depth
    load_gui_data();
    chat_font = get_dialog_font();
    set_view_layout(SCREEN_W, SCREEN_H, text_height(font), text_height(chat_font));
}

// The screen state of a new game, as the game set-up leaves it.
void set_up_view()
{
    set_trans_blender(0, 128, 0, 128);
    shift_palette_hue(get_font_palette(), glow_palette, 45.0f);
    init_score_palette();
    view_scroll_x = 5808;
    view_scroll_y = 5904;
    cursor_x = 5808;
    cursor_y = 5904;
    end_turn_button = {view_w + 16, view_h - 24, 64, text_height(get_label_font()) + 2};
    rotate_left_button = {view_w + 21, view_h - 54};
    rotate_right_button = {view_w + 53, view_h - 54};
    pawn_selector = {view_w + 1, 24};
    board_view_bitmap = create_bitmap(view_w, view_h);
    board_dirty = -1;
}

// The open position nearest the start tile where the held tile fits, turning
// it as a player would; keeps the board compact.
bool place_held_tile()
{
    int tile = hand[current_player], best = -1, best_d = 1 << 30;
    for (int turn = 0; turn < 4 && best < 0; turn++) {
        for (int i = 0; i < open_count; i++) {
            POSITION p = open_positions[i];
            int d = (p.x - START_X) * (p.x - START_X) + (p.y - START_Y) * (p.y - START_Y);
            if (can_place_tile(tile, p.x, p.y) && d < best_d) {
                best = i;
                best_d = d;
            }
        }
        if (best < 0)
            run_headless_command("/rotr" + std::to_string(tile));
    }
    if (best < 0)
        return false;
    POSITION p = open_positions[best];
    char command[64];
    std::snprintf(command, sizeof command, "/ptile%d,%d,%d", tile, p.x, p.y);
    run_headless_command(command);
    return true;
}

// A pawn of the kind, else a peasant, on the first cell of the last tile that
// takes it.
void place_some_pawn(int kind)
{
    int player = seats[current_player].player;
    for (int k : {kind, PAWN_PEASANT})
        for (int row = 0; row < 3; row++)
            for (int column = 0; column < 3; column++)
                if (get_player_supply(player, k) > 0 &&
                    can_place_pawn(last_x, last_y, column, row, player, k)) {
                    char command[96];
                    std::snprintf(command, sizeof command, "/pman%d,%d,%d,%d,%d,%d", last_x,
                                  last_y, column, row, player, k);
                    run_headless_command(command);
                    return;
                }
}

// Turns as players make them, through the executor; false at the game's end.
bool play_turn(int turn)
{
    draw_mover_tile();
    if (game_over)
        return false;
    if (place_held_tile() && turn % 3 != 2)
        place_some_pawn(turn % 4);
    run_headless_command("/eturn");
    return true;
}

// The game tick keeps the shown scores equal to the totals.
void show_scores()
{
    for (SEAT &seat : seats)
        seat.shown_score = get_player_total(seat.player);
}

BITMAP *rle_as_bitmap(const RLE_SPRITE *sprite)
{
    BITMAP *b = create_bitmap(sprite->w, sprite->h);
    clear_to_color(b, bitmap_mask_color(b));
    draw_rle_sprite(b, sprite, 0, 0);
    return b;
}

class GameScreen : public ::testing::TestWithParam<int> {
protected:
    XWindowPixels x{TITLE};

    void SetUp() override
    {
        start_program();
        use_update_method(GetParam());
    }
    void TearDown() override
    {
        end_headless_game();
        if (board_view_bitmap)
            destroy_bitmap(board_view_bitmap);
        board_view_bitmap = nullptr;
        board_dirty = 0;
    }
    // The pages go before Allegro does, as at the program's end.
    static void TearDownTestSuite() { shutdown_screen_update(); }

    void start(int seat_count, unsigned seed)
    {
        HEADLESS_SETUP setup;
        setup.seed = seed;
        setup.seats = seat_count;
        setup.tileset = TESSERA_GAME_DIR "/standard.tts";
        setup.theme = TESSERA_GAME_DIR "/deftheme.dat";
        std::string error;
        ASSERT_TRUE(start_headless_game(setup, error)) << error;
        for (int i = 0; i < SEAT_COUNT; i++)
            std::snprintf(seats[i].name, sizeof seats[i].name, "%s", NAMES[i]);
        set_up_view();
        add_chat_line("Welcome!", col_yellow);
        add_chat_line("Ann: good luck", get_player_colour(0));
    }

    // A magenta frame first, so that whatever the game screen leaves out shows.
    void draw()
    {
        begin_screen_update();
        clear_to_color(get_draw_bitmap(), makecol(255, 0, 255));
        mark_dirty(0, 0, SCREEN_W, SCREEN_H);
        update_screen();
        draw_game_screen();
    }

    static int shown(int px, int py) { return getpixel(screen, px, py); }
    void expect_shown(int px, int py, int colour, const char *what)
    {
        EXPECT_EQ(rgb_of(shown(px, py)), rgb_of(colour)) << what << " at " << px << "," << py;
        RGB8 seen = x.eventually(px, py, rgb_of(colour));
        EXPECT_TRUE(XWindowPixels::close(seen, rgb_of(colour)))
            << what << ": X server at " << px << "," << py << " shows " << seen;
    }

    void screenshot(const std::string &name)
    {
        BITMAP *copy = create_bitmap(SCREEN_W, SCREEN_H);
        blit(screen, copy, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        PALETTE pal;
        get_palette(pal);
        std::string file = "game_screen_" + name + "_" + std::to_string(GetParam()) + ".pcx";
        EXPECT_EQ(save_bitmap(file.c_str(), copy, pal), 0);
        destroy_bitmap(copy);
    }

    static int view_x(int board_x) { return BOARD_SQUARE * board_x - view_scroll_x; }
    static int view_y(int board_y) { return BOARD_SQUARE * board_y - view_scroll_y; }
    static bool in_view(int vx, int vy)
    {
        return vx >= 0 && vy >= 0 && vx + BOARD_SQUARE <= view_w && vy + BOARD_SQUARE <= view_h;
    }
    static bool has_pawn(int tile)
    {
        if (tile < 0)
            return false;
        for (const auto &row : deck[tile].cells)
            for (const CELL &c : row)
                if (c.owner != -1)
                    return true;
        return false;
    }
    // Tiles whose inside nothing but their own image covers: no pawns on
    // them or rising from the tile below, not the last tile, the cursor's or
    // the one the last tile's markers rise into, clear of the mover's name.
    static bool plain_tile(int tile)
    {
        const TILE &t = deck[tile];
        int vx = view_x(t.x), vy = view_y(t.y);
        bool overlaid = (t.x == last_x && (t.y == last_y || t.y == last_y - 1)) ||
                        (t.x == cursor_x && t.y == cursor_y) || (vy < 24 && vx < 200);
        return in_view(vx, vy) && !overlaid && !has_pawn(tile) && !has_pawn(tile_at(t.x, t.y + 1));
    }

    // The inside of every plain tile in view shows its image; returns how
    // many were seen.
    int expect_plain_tiles()
    {
        int seen = 0;
        for (int i = 0; i < placed_count; i++) {
            int tile = placed_list[i];
            if (!plain_tile(tile))
                continue;
            seen++;
            BITMAP *image = (BITMAP *)get_tile_bitmap(tile);
            int vx = view_x(deck[tile].x), vy = view_y(deck[tile].y), wrong = 0;
            for (int y = 2; y < BOARD_SQUARE; y += 3)
                for (int px = 2; px < BOARD_SQUARE; px += 3)
                    wrong += shown(vx + px, vy + y) != getpixel(image, px, y);
            EXPECT_EQ(wrong, 0) << "tile " << tile << " at " << deck[tile].x << "," << deck[tile].y;
        }
        return seen;
    }

    // A pixel of each pawn that its own shadow and mark leave bare and that
    // no pawn below it reaches; returns how many were checked.
    int expect_pawns()
    {
        int checked = 0;
        for (int i = 0; i < placed_count; i++) {
            const TILE &t = deck[placed_list[i]];
            int vx = view_x(t.x), vy = view_y(t.y);
            if (!in_view(vx, vy) || (t.x == last_x && t.y == last_y - 1) ||
                (t.x == cursor_x && t.y == cursor_y))
                continue;
            for (int column = 0; column < 3; column++)
                for (int row = 0; row < 3; row++) {
                    const CELL &c = t.cells[row][column];
                    bool below = row < 2 ? t.cells[row + 1][column].owner != -1
                                         : has_pawn(tile_at(t.x, t.y + 1));
                    if (c.owner == -1 || below)
                        continue;
                    checked += expect_bare_pawn_pixel(c, vx + BOARD_CELL * column,
                                                      vy + BOARD_CELL * (row + 1));
                }
        }
        return checked;
    }

    // Where the pawn's own shadow and, for a peasant, any role mark leave it bare.
    static bool bare(BITMAP *man, const CELL &c, int px, int y)
    {
        std::vector<const RLE_SPRITE *> covers = {get_man_shadow(c.kind)};
        if (c.kind == PAWN_PEASANT)
            for (int mark = 2; mark <= 5; mark++)
                covers.push_back(get_man_attribute(mark));
        bool clear = getpixel(man, px, y) != bitmap_mask_color(man);
        for (const RLE_SPRITE *cover : covers) {
            BITMAP *b = rle_as_bitmap(cover);
            int cx = px, cy = y - (man->h - b->h);   // both stand on the cell's bottom
            if (cx < b->w && cy >= 0 && cy < b->h)
                clear &= getpixel(b, cx, cy) == bitmap_mask_color(b);
            destroy_bitmap(b);
        }
        return clear;
    }

    int expect_bare_pawn_pixel(const CELL &c, int left, int bottom)
    {
        BITMAP *man = rle_as_bitmap(get_man_bitmap(c.owner, c.kind));
        int found = 0;
        for (int y = 0; y < man->h && !found; y++)
            for (int px = 0; px < man->w && !found; px++)
                if (bare(man, c, px, y)) {
                    EXPECT_EQ(rgb_of(shown(left + px, bottom - man->h + y)),
                              rgb_of(getpixel(man, px, y)))
                        << "pawn of " << c.owner << " kind " << c.kind;
                    found = 1;
                }
        destroy_bitmap(man);
        return found;
    }

    // Opaque pixels of the kind's image in its selector slot that show the
    // image's own colour.
    int selector_pawn_pixels_as_drawn(int player, int kind)
    {
        BITMAP *man = rle_as_bitmap(get_man_bitmap(player, kind));
        int left = pawn_selector.x + 24 * kind + 2;
        int top = pawn_selector.y + text_height(font) + 8 - man->h, same = 0;
        for (int y = 0; y < man->h; y++)
            for (int px = 0; px < man->w; px++) {
                int c = getpixel(man, px, y);
                same += c != bitmap_mask_color(man) && shown(left + px, top + y) == c;
            }
        destroy_bitmap(man);
        return same;
    }

    // Pixels over the last tile and the band its markers rise into that
    // differ from the board view as rendered, its blue frame left out.
    int changed_over_last_tile()
    {
        BITMAP *view = create_bitmap(view_w, view_h);
        blit(board_view_bitmap, view, 0, 0, 0, 0, view_w, view_h);
        int lx = view_x(last_x), ly = view_y(last_y), changed = 0;
        for (int y = ly - 14; y < ly + BOARD_SQUARE; y++)
            for (int px = lx + 1; px < lx + BOARD_SQUARE; px++)
                changed += y != ly && shown(px, y) != getpixel(view, px, y);
        destroy_bitmap(view);
        return changed;
    }

    void expect_end_turn(bool live)
    {
        const SCREEN_RECT &b = end_turn_button;
        expect_shown(b.x + 2, b.y + b.h - 2, live ? col_light_grey : col_dark_grey, "End Turn face");
        expect_shown(b.x, b.y, col_black, "End Turn outline");
    }

    void expect_frame_around_the_board()
    {
        expect_shown(view_w + 2, 300, col_dark_grey, "side panel");
        expect_shown(view_w, 300, col_light_grey, "side panel outline");
        expect_shown(SCREEN_W - 1, 300, col_light_grey, "side panel outline");
        int mover = get_player_colour(seats[current_player].player);
        expect_shown(view_w + 3, end_turn_button.y - 3, mover, "mover's strip");
        expect_shown(SCREEN_W - 5, view_h + 3, col_dark_grey, "chat box");
        expect_shown(0, view_h + 3, col_light_grey, "chat box outline");
        expect_shown(SCREEN_W - 5, SCREEN_H - 4, col_blue, "input line");
    }

    int well_x() const { return view_w + (SCREEN_W - view_w - BOARD_SQUARE) / 2; }

    // The tile under the cursor, half over what the board view shows there.
    void expect_translucent(int tile, int cx, int cy)
    {
        BITMAP *image = (BITMAP *)get_tile_bitmap(tile);
        for (int k = 4; k < BOARD_SQUARE; k += 11) {
            int a = getpixel(image, k, k), b = getpixel(board_view_bitmap, cx + k, cy + k);
            RGB8 want{(getr(a) + getr(b)) / 2, (getg(a) + getg(b)) / 2, (getb(a) + getb(b)) / 2};
            RGB8 got = rgb_of(shown(cx + k, cy + k));
            EXPECT_TRUE(std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 &&
                        std::abs(got.b - want.b) <= 2)
                << "cursor tile at " << k << ": " << got << ", want " << want;
        }
    }
};

// The middle of a game: a held tile, then the same tile on the board with
// the spots where the chosen pawn may go and the pawn under the mouse.
TEST_P(GameScreen, MidGameFramesShowBoardPanelAndChat)
{
    start(4, 7);
    for (int turn = 0; turn < 22; turn++)
        ASSERT_TRUE(play_turn(turn));
    show_scores();
    draw_mover_tile();
    int tile = hand[current_player];
    ASSERT_NE(tile, -1);
    ASSERT_TRUE(find_fitting_rotation(tile));
    // The cursor on the first free position where the held tile fits.
    for (int i = 0; i < open_count; i++)
        if (can_place_tile(tile, open_positions[i].x, open_positions[i].y)) {
            cursor_x = open_positions[i].x;
            cursor_y = open_positions[i].y;
            break;
        }
    int cx = view_x(cursor_x), cy = view_y(cursor_y);
    ASSERT_TRUE(in_view(cx, cy));
    draw();
    screenshot("holding");
    EXPECT_GT(expect_plain_tiles(), 3);
    EXPECT_GT(expect_pawns(), 3);
    expect_frame_around_the_board();
    expect_end_turn(false);
    expect_shown(cx, cy + 20, col_yellow, "cursor");
    expect_translucent(tile, cx, cy);
    BITMAP *image = (BITMAP *)get_tile_bitmap(tile);
    for (int k = 0; k < BOARD_SQUARE; k += 7)
        expect_shown(well_x() + k, view_h - 104 + k, getpixel(image, k, k), "tile in the well");

    char command[64];
    std::snprintf(command, sizeof command, "/ptile%d,%d,%d", tile, cursor_x, cursor_y);
    run_headless_command(command);
    ASSERT_NE(tile_placed, 0);
    // The mouse on the first cell a peasant may take, a bigman chosen.
    selected_pawn_kind = PAWN_BIGMAN;
    int spot_column = -1, spot_row = -1, last_column = -1, last_row = -1;
    for (int column = 0; column < 3; column++)
        for (int row = 0; row < 3; row++)
            if (can_place_pawn(last_x, last_y, column, row, current_player, PAWN_BIGMAN)) {
                if (spot_column < 0) {
                    spot_column = column;
                    spot_row = row;
                }
                last_column = column;
                last_row = row;
            }
    ASSERT_GE(spot_column, 0);
    ASSERT_TRUE(spot_column != last_column || spot_row != last_row);   // two spots at least
    mouse_sub_x = 3 * last_x + spot_column;
    mouse_sub_y = 3 * last_y + spot_row;
    cursor_x = last_x + 5;   // out of the markers' way
    draw();
    screenshot("placed");
    expect_end_turn(true);
    int lx = view_x(last_x), ly = view_y(last_y);
    expect_shown(lx, ly + 24, col_blue, "last tile marker");
    // The last marker drawn, at its lowest opaque pixel.
    BITMAP *flag = get_flag_bitmap(0);
    for (int y = flag->h - 1, done = 0; y >= 0 && !done; y--)
        for (int fx = 0; fx < flag->w && !done; fx++)
            if (getpixel(flag, fx, y) != bitmap_mask_color(flag)) {
                expect_shown(lx + BOARD_CELL * last_column + fx,
                             ly + BOARD_CELL * last_row - PAWN_SPOT_RISE + y, getpixel(flag, fx, y),
                             "pawn spot");
                done = 1;
            }
    // The peasant stands on the cell under the mouse, whatever kind is chosen.
    BITMAP *peasant = rle_as_bitmap(get_man_bitmap(seats[current_player].player, PAWN_PEASANT));
    for (int px = 0; px < peasant->w; px++)
        if (getpixel(peasant, px, 0) != bitmap_mask_color(peasant)) {
            expect_shown(lx + BOARD_CELL * spot_column + px,
                         ly + BOARD_CELL * (spot_row + 1) - peasant->h, getpixel(peasant, px, 0),
                         "pawn preview");
            break;
        }
    destroy_bitmap(peasant);
}

TEST_P(GameScreen, WhileAnotherSeatMovesNothingOfTheTurnShows)
{
    start(3, 11);
    for (int turn = 0; turn < 6; turn++)
        ASSERT_TRUE(play_turn(turn));
    draw_mover_tile();
    networked = -1;
    local_player = (current_player + 1) % 3;
    int tile = hand[current_player];
    ASSERT_TRUE(find_fitting_rotation(tile));
    cursor_x = START_X;
    cursor_y = START_Y + 1;
    draw();
    screenshot("waiting");
    int wx = well_x();
    expect_shown(wx + 20, view_h - 104 + 20, col_dark_grey, "empty well");
    expect_end_turn(false);
    expect_frame_around_the_board();
    // A peasant-free cell of the mover's tile once placed: no spots, no preview.
    for (int i = 0; i < open_count; i++)
        if (can_place_tile(tile, open_positions[i].x, open_positions[i].y)) {
            char command[64];
            std::snprintf(command, sizeof command, "/ptile%d,%d,%d", tile, open_positions[i].x,
                          open_positions[i].y);
            run_headless_command(command);
            break;
        }
    ASSERT_NE(tile_placed, 0);
    mouse_sub_x = 3 * last_x + 1;
    mouse_sub_y = 3 * last_y + 1;
    cursor_x = last_x + 5;
    draw_game_screen();
    EXPECT_EQ(changed_over_last_tile(), 0);
    expect_end_turn(false);
}

// No peasant left, the peasant chosen: the tile just laid shows no spot and
// no pawn under the mouse, and the selector shows the empty supply in red.
// The bigman, of which one is left, still has its spots.
TEST_P(GameScreen, AnEmptySupplyHasNoSpots)
{
    start(2, 7);
    for (int turn = 0; turn < 4; turn++)
        ASSERT_TRUE(play_turn(turn));
    draw_mover_tile();
    ASSERT_TRUE(place_held_tile());
    local_player = current_player;
    int player = seats[current_player].player, column, row;
    add_player_supply(player, PAWN_PEASANT, -get_player_supply(player, PAWN_PEASANT));
    ASSERT_TRUE(find_pawn_cell(last_x, last_y, player, PAWN_BIGMAN, &column, &row));
    mouse_sub_x = 3 * last_x + column;
    mouse_sub_y = 3 * last_y + row;
    cursor_x = last_x + 5;
    selected_pawn_kind = PAWN_PEASANT;
    draw();
    screenshot("no_peasants");
    EXPECT_EQ(changed_over_last_tile(), 0);
    EXPECT_EQ(selector_pawn_pixels_as_drawn(player, PAWN_PEASANT), 0) << "faded";
    EXPECT_GT(selector_pawn_pixels_as_drawn(player, PAWN_BIGMAN), 20);
    selected_pawn_kind = PAWN_BIGMAN;
    draw();
    EXPECT_GT(changed_over_last_tile(), 0) << "spots and the pawn under the mouse";
}

// The cached board view is shown as it is until something marks it dirty.
TEST_P(GameScreen, BoardViewIsRenderedOnlyWhenDirty)
{
    start(2, 3);
    draw();
    EXPECT_EQ(board_dirty, 0);
    const int magic = makecol(1, 2, 3);
    putpixel(board_view_bitmap, 300, 300, magic);
    draw();
    expect_shown(300, 300, magic, "cached board view");
    board_dirty = -1;
    draw();
    EXPECT_EQ(board_dirty, 0);
    EXPECT_NE(shown(300, 300), magic);
}

// Far from the board, at negative scroll positions too, empty squares and
// the last tile's marker keep one 48-pixel grid.
TEST_P(GameScreen, EmptySquaresKeepTheGridAtNegativeScroll)
{
    start(2, 3);
    view_scroll_x = -100;
    view_scroll_y = -70;
    draw();
    screenshot("far");
    BITMAP *square = get_empty_square_sprite();
    for (int vx : {150, 151, 300, 437})
        for (int vy : {150, 199, 260}) {
            int want = getpixel(square, floor_mod(vx + view_scroll_x, BOARD_SQUARE),
                                floor_mod(vy + view_scroll_y, BOARD_SQUARE));
            expect_shown(vx, vy, want, "empty square");
        }
    // last_x, last_y are 0 before the first move: the marker at board 0,0.
    expect_shown(100, 90, col_blue, "last tile marker");
    expect_shown(101, 90, getpixel(square, 1, 20), "empty square beside the marker");
}

// Nine lines into the ring of eight: the second is the oldest one left and
// shows at the top, the ninth at the bottom, each in its own colour.
TEST_P(GameScreen, ChatBoxShowsTheOldestLineFirst)
{
    start(2, 3);
    clear_chat_texts();
    chat_next = 0;
    std::vector<int> colours;
    for (int i = 0; i < 9; i++) {
        colours.push_back(makecol(90 + 18 * i, 250 - 22 * i, 40 + 20 * i));
        add_chat_line(("line " + std::to_string(i)).c_str(), colours.back());
    }
    std::snprintf(chat_input, sizeof chat_input, "ab");
    draw();
    screenshot("chat");
    int h = text_height(chat_font);
    for (int l = 0; l < CHAT_LINE_COUNT; l++) {
        std::vector<int> seen(colours.size());
        for (int y = view_h + l * h; y < view_h + (l + 1) * h; y++)
            for (int px = 1; px < 100; px++)
                for (size_t i = 0; i < colours.size(); i++)
                    seen[i] += shown(px, y) == colours[i];
        for (size_t i = 0; i < colours.size(); i++)
            EXPECT_EQ(seen[i] > 0, int(i) == l + 1) << "line " << i << " in row " << l;
    }
    // "Msg:" with the typed text and an underscore, in yellow on the blue line.
    int th = text_height(font), y0 = SCREEN_H - th - 4;
    BITMAP *want = create_bitmap(SCREEN_W, th + 4);
    clear_to_color(want, col_blue);
    textout_ex(want, font, "Msg:ab_", 2, 2, col_yellow, -1);
    int wrong = 0;
    for (int y = 1; y < th + 3; y++)
        for (int px = 1; px < 200; px++)
            wrong += shown(px, y0 + y) != getpixel(want, px, y);
    EXPECT_EQ(wrong, 0);
    destroy_bitmap(want);
}

// A tap of F12 saves the frame in the working directory, and the chat box
// says so with the file's full name.
TEST_P(GameScreen, ScreenshotIsToldInTheChatBox)
{
    start(2, 3);
    std::string here = std::filesystem::current_path();
    std::string dir = temp_dir::make("game_screenshot");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    draw();
    keyboard_lowlevel_callback(KEY_F12);
    keyboard_lowlevel_callback(KEY_F12 | 0x80);
    game_input();
    while (latched_key(KEY_F12))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    game_input();
    EXPECT_EQ(std::string(last_chat_line().text), "Screenshot saved as " + dir + "Screen00.pcx");
    EXPECT_TRUE(exists("Screen00.pcx"));
    EXPECT_FALSE(exists("Screen01.pcx")) << "one tap, one picture";
    draw();
    int h = text_height(chat_font), y0 = view_h + (CHAT_LINE_COUNT - 1) * h, yellow = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int px = 2; px < 300; px++)
            yellow += shown(px, y) == col_yellow;
    EXPECT_GT(yellow, 50) << "the newest chat row shows the line";
    ASSERT_EQ(chdir(here.c_str()), 0);
    temp_dir::remove("game_screenshot", dir);
    screenshot("told");
}

struct TABLE_CASE {
    int seats;
    int leaving;   // a seat that leaves during the game, or -1
};

class FinalScores : public GameScreen {
protected:
    // Pixels of a row that differ from the seat's name and numbers drawn the
    // way the table draws them, frames left out.
    int row_difference(BITMAP *want, int tx, int y, const SEAT &seat)
    {
        clear_to_color(want, col_light_grey);
        textout_ex(want, get_button_font(), seat.name, 16, 0, -1, -1);
        std::vector<std::pair<int, int>> cells;   // right edge, number
        for (int i = 0; i < 4; i++)
            cells.push_back({192 + 64 * i, get_player_score(seat.player, i)});
        for (int k = 0; k < 3; k++)
            cells.push_back({416 + 32 * k, get_player_goods(seat.player, k)});
        cells.push_back({512, seat.shown_score});
        for (auto [right, number] : cells)
            textprintf_right_ex(want, get_button_font(), right, 0, -1, -1, "%d", number);
        int wrong = 0;
        for (int py = 1; py < SCORE_ROW_H; py++)
            for (int px = 16; px < 512; px++)
                if (px < 128 || (px - 128) % 32 != 0)
                    wrong += shown(tx + px, y + py) != getpixel(want, px, py);
        return wrong;
    }

    // Row k shows one of the seats whose total is the k-th highest: seats
    // with equal totals may come in either order.
    void expect_rows(int tx, int ty, const std::vector<int> &order)
    {
        BITMAP *want = create_bitmap(SCORE_TABLE_W, SCORE_ROW_H);
        for (size_t k = 0; k < order.size(); k++) {
            int y = ty + 56 + SCORE_ROW_H * int(k), best = 1 << 30;
            for (int s : order)
                if (seats[s].shown_score == seats[order[k]].shown_score)
                    best = std::min(best, row_difference(want, tx, y, seats[s]));
            EXPECT_EQ(best, 0) << "row " << k << " should show " << seats[order[k]].name;
            expect_shown(tx + 128, y, col_black, "row frame");
        }
        destroy_bitmap(want);
    }
};

TEST_P(FinalScores, TableListsTheActiveSeatsByTotal)
{
    for (TABLE_CASE c : {TABLE_CASE{4, 2}, TABLE_CASE{8, -1}}) {
        SCOPED_TRACE(c.seats);
        start(c.seats, 5);
        for (int turn = 0; play_turn(turn); turn++)
            if (turn == 10 && c.leaving >= 0)
                run_headless_command("/LEAV" + std::to_string(c.leaving + 1));
        ASSERT_NE(show_final_scores, 0);
        show_scores();
        std::vector<int> order;
        for (int s = 0; s < SEAT_COUNT; s++)
            if (seats[s].active)
                order.push_back(s);
        std::stable_sort(order.begin(), order.end(), [](int a, int b) {
            return get_player_total(seats[a].player) > get_player_total(seats[b].player);
        });
        draw();
        screenshot("final" + std::to_string(c.seats));
        int h = score_table_height(int(order.size()));
        EXPECT_EQ(h, c.seats == 8 ? 296 : 176);
        int tx = (SCREEN_W - SCORE_TABLE_W) / 2, ty = (SCREEN_H - h) / 3;
        EXPECT_EQ(ty, c.seats == 8 ? 101 : 141);
        expect_shown(tx, ty, col_black, "table outline");
        expect_shown(tx + SCORE_TABLE_W - 1, ty + h - 1, col_black, "table outline");
        expect_shown(tx + 3, ty + h - 3, col_light_grey, "table background");
        EXPECT_NE(shown(tx - 1, ty), col_black);
        expect_rows(tx, ty, order);
        int below = ty + 56 + SCORE_ROW_H * int(order.size());
        expect_shown(tx + 128, below, col_black, "last row's frame");
        expect_shown(tx + 128, below + 5, col_light_grey, "no row below the last");
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(WindowMethods, GameScreen,
                         ::testing::ValuesIn(window_update_methods));
INSTANTIATE_TEST_SUITE_P(WindowMethods, FinalScores,
                         ::testing::ValuesIn(window_update_methods));

}  // namespace
