// The final score table: a title, a header of category and goods icons, and
// one row per active seat, highest total first. Built anew for every redraw
// while the final scores show.
#pragma once

#include <allegro.h>

constexpr int SCORE_TABLE_W = 578;
constexpr int SCORE_ROW_H = 24;
// The title band above the rows and the margin below them.
constexpr int SCORE_TABLE_FRAME_H = 104;

// Height of the table for that many active seats.
int score_table_height(int active_seats);

// A new bitmap with the table; the caller draws and destroys it. Leaves
// score_palette set.
BITMAP *render_score_table();

// qsort order of seat numbers: higher player totals first.
int compare_seat_scores(const void *a, const void *b);
