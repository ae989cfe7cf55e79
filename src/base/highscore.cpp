/*
 * Keeps the best scores sorted best first in a vector with one spare slot after them, filled from
 * the settings by highscore_load; until that runs the table is empty and no score qualifies.
 * highscore_add enters a score through the spare slot, re-sorts, and writes the table back before
 * saving the settings file.
 */
#include "base/highscore.h"

#include "base/settings.h"
#include "base/settings_file.h"

#include <allegro.h>

#include <algorithm>
#include <vector>

namespace {

// highscore_count entries and the spare one after them, used while adding.
std::vector<HIGHSCORE_ENTRY> table;
int highscore_count = 0;

// Stable, so that a table already in order keeps its order of equal scores.
void sort_entries(int n)
{
    std::stable_sort(table.begin(), table.begin() + n,
                     [](const HIGHSCORE_ENTRY &a, const HIGHSCORE_ENTRY &b) {
                         return highscore_compare(a, b) < 0;
                     });
}

void read_entries()
{
    for (int i = 0; i < highscore_count; i++) {
        table[i].name = settings_highscore_name(i);
        table[i].score = settings_highscore_score(i);
    }
}

// Into the current configuration, then to disk at once so a crash loses nothing.
void write_entries()
{
    // Stops at the first zero score, so slots that were never filled are not written.
    for (int i = 0; i < highscore_count && table[i].score != 0; i++)
        write_highscore_entry(i, table[i].name.c_str(), table[i].score);
    save_settings_file();
}

int last_score()
{
    return table[highscore_count - 1].score;
}

} // namespace

void highscore_load(int count)
{
    highscore_count = std::max(count, 0);
    // A negative count gives an empty table holding only the spare slot.
    table.assign(highscore_count + 1, HIGHSCORE_ENTRY{"", 0});
    read_entries();
    sort_entries(highscore_count);
}

int highscore_qualifies(int score)
{
    return highscore_count > 0 && score > last_score() ? 1 : 0;
}

void highscore_add(const char *name, int score)
{
    if (!highscore_qualifies(score))
        return;
    table[highscore_count] = HIGHSCORE_ENTRY{name ? name : "", score};
    // With 50, 40, 30 and a new 35 in slot 3 the sort gives 50, 40, 35, 30; clearing slot 3 then
    // drops the 30.
    sort_entries(highscore_count + 1);
    table[highscore_count] = HIGHSCORE_ENTRY{"", 0};
    write_entries();
}

void highscore_draw(BITMAP *bmp, FONT *font, int colour)
{
    int h = text_height(font);
    int w = std::min(bmp->w, SCREEN_W);
    // With 600 pixels, 10-pixel rows and 10 entries, the rows start at (600 - 100) / 2 = 250.
    int y = (std::min(bmp->h, SCREEN_H) - h * highscore_count) / 2;
    for (int i = 0; i < highscore_count; i++, y += h) {
        textprintf_right_ex(bmp, font, 128, y, colour, -1, "%d", i + 1);
        textprintf_ex(bmp, font, 144, y, colour, -1, "%s", table[i].name.c_str());
        textprintf_right_ex(bmp, font, w - 128, y, colour, -1, "%d", table[i].score);
    }
}

int highscore_compare(const HIGHSCORE_ENTRY &a, const HIGHSCORE_ENTRY &b)
{
    // (50, 40) gives 0 - 1 = -1, so higher scores sort first; equal scores give 0.
    return (a.score < b.score) - (a.score > b.score);
}

const char *highscore_name(int i)
{
    return i >= 0 && i < highscore_count ? table[i].name.c_str() : nullptr;
}

int highscore_score(int i)
{
    return i >= 0 && i < highscore_count ? table[i].score : 0;
}
