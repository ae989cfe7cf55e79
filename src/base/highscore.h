// The highscore table: the best final scores with the players' names, kept
// in the settings file's [highscore] section as "name%d" and "score%d".
#ifndef APP_HIGHSCORE_H
#define APP_HIGHSCORE_H

#include <string>

struct BITMAP;
struct FONT;

struct HIGHSCORE_ENTRY {
    std::string name;
    int score;
};

// Reads count entries from the settings (base/settings.h), the file the run
// opened; absent keys give "---" and 0. The table is sorted after reading, so
// a hand-edited section works too.
void highscore_load(int count);
// 1 when score beats the last entry, else 0.
int highscore_qualifies(int score);
// Enters a qualifying score, writes the table into the current configuration
// and saves the settings file.
void highscore_add(const char *name, int score);
// Rank, name and score, one row per entry, centred vertically in bmp.
void highscore_draw(BITMAP *bmp, FONT *font, int colour);
// Descending by score: negative when a ranks before b.
int highscore_compare(const HIGHSCORE_ENTRY &a, const HIGHSCORE_ENTRY &b);
// Entry i's name and score; null and 0 outside the table.
const char *highscore_name(int i);
int highscore_score(int i);

#endif
