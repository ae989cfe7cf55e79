/*
 * Reads the [music] and [sample] sections of a description file into two lists kept for the run,
 * each load replacing what the last one kept. Lines are scanned in order: text from ';' on is
 * dropped, a line starting with '[' switches the wanted section on or off, and any other line
 * inside it becomes an entry of a leading number and the text after its first blank. Lookups go by
 * position and give null both outside the list and for an entry without a file.
 */
#include "audio/sound_lists.h"

#include "rules/text.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<MUSIC_ENTRY> music_list;
std::vector<std::string> sample_files;

enum { LINE_SIZE = 1024 };

// Drops the comment; false when nothing is left.
bool strip_line(char *line)
{
    // Newline first, then comment: "2 theme.mid ; menu\n" becomes "2 theme.mid ", and a line of
    // only a comment becomes empty and is skipped.
    line[std::strcspn(line, "\n")] = '\0';
    line[std::strcspn(line, ";")] = '\0';
    return line[0] != '\0';
}

MUSIC_ENTRY parse_entry(char *line)
{
    MUSIC_ENTRY entry{0, ""};
    std::sscanf(line, "%d", &entry.number);
    // Only the first blank splits the line; with no blank the file stays empty, and with no
    // leading number the number stays 0.
    if (char *blank = std::strchr(line, ' '))
        entry.file = valid_utf8(trim_leading_space(blank + 1));  // for Allegro's path code
    return entry;
}

// Calls add for each entry of the section headed exactly by header.
template <typename Add>
void read_section(PACKFILE *f, const char *header, Add add)
{
    char line[LINE_SIZE];
    bool inside = false;
    while (pack_fgets(line, LINE_SIZE, f)) {
        if (!strip_line(line))
            continue;
        if (line[0] == '[')
            inside = std::strcmp(line, header) == 0;
        else if (inside)
            add(parse_entry(line));
    }
}

const char *file_or_null(const std::string &file)
{
    return file.empty() ? nullptr : file.c_str();
}

} // namespace

void load_music_list(const char *path)
{
    music_list.clear();
    PACKFILE *f = pack_fopen(path, "r");
    if (!f) {
        allegro_message("Cannot load %s!\n", path);
        std::exit(1);
    }
    read_section(f, "[music]", [](const MUSIC_ENTRY &e) {
        if (music_list.size() < SOUND_LIST_MAX)
            music_list.push_back(e);
    });
    pack_fclose(f);
}

void load_sample_list(const char *path)
{
    sample_files.clear();
    PACKFILE *f = pack_fopen(path, "r");
    if (!f)
        return;
    read_section(f, "[sample]", [](const MUSIC_ENTRY &e) {
        if (sample_files.size() < SOUND_LIST_MAX)
            sample_files.push_back(e.file);
    });
    pack_fclose(f);
}

int music_count()
{
    return static_cast<int>(music_list.size());
}

int sample_count()
{
    return static_cast<int>(sample_files.size());
}

const MUSIC_ENTRY *music_entry(int position)
{
    return position >= 0 && position < music_count() ? &music_list[position] : nullptr;
}

const char *music_file(int position)
{
    const MUSIC_ENTRY *e = music_entry(position);
    return e ? file_or_null(e->file) : nullptr;
}

const char *sample_file(int position)
{
    return position >= 0 && position < sample_count() ? file_or_null(sample_files[position])
                                                      : nullptr;
}
