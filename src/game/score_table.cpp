/*
 * Draws the final score table into a new bitmap. Seat numbers are first sorted by total through
 * qsort. Then come a header of icons for each column and one row per active seat, made of framed
 * category, goods and total cells. Column positions are fixed constants, and the height grows by
 * one row per active seat.
 */
#include "game/score_table.h"

#include <cstdlib>

#include "display/colours.h"
#include "display/theme.h"
#include "game/game_view.h"
#include "game/session.h"
#include "rules/players.h"
#include "ui/gui_data.h"

namespace {

constexpr int TITLE_Y = 4, ICON_Y = 32, GOODS_ICON_Y = 34, FIRST_ROW_Y = 56;
constexpr int NAME_X = 16;
// The four category columns, 64 wide from x 128, end at 384, where the three 32-wide goods columns
// start; those end at 480, the total column's x.
constexpr int CATEGORY_X = 128, CATEGORY_W = 64, CATEGORIES = 4;
constexpr int GOODS_X = 384, GOODS_W = 32, GOODS_KINDS = 3;
constexpr int TOTAL_X = 480, TOTAL_W = 32;

int active_seat_count()
{
    int n = 0;
    for (const SEAT &seat : seats)
        n += seat.active != 0;
    return n;
}

// Colour fonts keep their own colours (-1), looked up in the current palette.
void draw_text_right(BITMAP *t, int x, int y, int value)
{
    textprintf_right_ex(t, get_button_font(), x, y, -1, -1, "%d", value);
}

void draw_centred(BITMAP *t, const RLE_SPRITE *sprite, int column_x, int column_w, int y)
{
    draw_rle_sprite(t, sprite, column_x + (column_w - sprite->w) / 2, y);
}

void draw_header(BITMAP *t)
{
    for (int i = 0; i < CATEGORIES; i++) {
        int x = CATEGORY_X + CATEGORY_W * i;
        // The man sprite goes under each category icon, and both are centred on the column.
        draw_centred(t, get_man_bitmap(0, 0), x, CATEGORY_W, ICON_Y);
        draw_centred(t, get_score_icon(i), x, CATEGORY_W, ICON_Y);
    }
    for (int j = 1; j <= GOODS_KINDS; j++) {
        BITMAP *goods = get_goods_bitmap(j);
        draw_sprite(t, goods, GOODS_X + GOODS_W * (j - 1) + (GOODS_W - goods->w) / 2,
                    GOODS_ICON_Y);
    }
}

// A framed number, right-aligned on the cell's right edge.
void draw_cell(BITMAP *t, int x, int w, int y, int value)
{
    rect(t, x, y, x + w, y + SCORE_ROW_H, col_black);
    draw_text_right(t, x + w, y, value);
}

void draw_row(BITMAP *t, const SEAT &seat, int y)
{
    textout_ex(t, get_button_font(), seat.name, NAME_X, y, -1, -1);
    for (int i = 0; i < CATEGORIES; i++)
        draw_cell(t, CATEGORY_X + CATEGORY_W * i, CATEGORY_W, y, get_player_score(seat.player, i));
    for (int k = 0; k < GOODS_KINDS; k++)
        draw_cell(t, GOODS_X + GOODS_W * k, GOODS_W, y, get_player_goods(seat.player, k));
    draw_cell(t, TOTAL_X, TOTAL_W, y, seat.shown_score);
}

}  // namespace

int score_table_height(int active_seats)
{
    // With 3 active seats: 24 * 3 + 104 = 176 pixels.
    return SCORE_ROW_H * active_seats + SCORE_TABLE_FRAME_H;
}

// Subtracts a's total from b's, so larger totals sort first; with totals a = 12 and b = 30, the
// result is 18, which places a after b.
int compare_seat_scores(const void *a, const void *b)
{
    return get_player_total(seats[*(const int *)b].player) -
           get_player_total(seats[*(const int *)a].player);
}

BITMAP *render_score_table()
{
    int h = score_table_height(active_seat_count());
    BITMAP *t = create_bitmap(SCORE_TABLE_W, h);
    clear_to_color(t, col_light_grey);
    rect(t, 0, 0, SCORE_TABLE_W - 1, h - 1, col_black);
    // All eight seats are sorted, inactive ones included; the loop below skips those, so y
    // advances only for drawn rows and matches the height counted above.
    int order[SEAT_COUNT];
    for (int s = 0; s < SEAT_COUNT; s++)
        order[s] = s;
    std::qsort(order, SEAT_COUNT, sizeof order[0], compare_seat_scores);
    set_palette(score_palette);
    textout_centre_ex(t, get_button_font(), "Scores", SCORE_TABLE_W / 2, TITLE_Y, -1, -1);
    draw_header(t);
    int y = FIRST_ROW_Y;
    for (int s : order)
        if (seats[s].active) {
            draw_row(t, seats[s], y);
            y += SCORE_ROW_H;
        }
    return t;
}
