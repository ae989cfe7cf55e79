/*
 * Catalogues the tile-set files of the working directory and reads their [tiles] and [start] lines
 * into the game's two line lists. scan_tilesets rebuilds and sorts the catalogue, reading each
 * file once for its name, version and totals. add_tileset_tiles and add_tileset_start read a named
 * set's file again and append its lines, refusing the whole set when the game would pass
 * DECK_LIMIT. TILESET pointers stay valid only until the next scan or clear_tileset_list.
 */
#include "rules/tileset.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "rules/text.h"

std::vector<TILE_LINE> tile_lines;
std::vector<TILE_LINE> start_tile_lines;
int start_tile_count = 0;

static std::vector<TILESET> tilesets;

static const TILE_LINE builtin_start_line = {1, 0xc0, 0xa, 0xa, 0, 0};

static const TILE_LINE builtin_tile_lines[BUILTIN_TILE_LINES] = {
    {3, 0xc0, 0xa, 0xa, 0, 0},       {3, 0xc0, 0xa, 0xa, 0x5, 0},     {3, 0, 0x60, 0x90, 0, 0},
    {2, 0xc0, 0, 0x90, 0, 0},        {5, 0xc0, 0, 0, 0, 0},           {3, 0xc0, 0xa, 0, 0x5, 0},
    {3, 0xc0, 0, 0xa, 0x5, 0},       {2, 0, 0xf0, 0xf0, 0, 0x1},      {1, 0, 0xf0, 0xf0, 0, 0},
    {9, 0, 0xa, 0, 0x5, 0},          {2, 0xe0, 0xe0, 0xa, 0x5, 0x1},  {3, 0xe0, 0xe0, 0xa, 0x5, 0},
    {2, 0xf0, 0xf0, 0, 0, 0x1},      {3, 0xf0, 0xf0, 0, 0, 0},        {8, 0x5, 0, 0, 0x5, 0},
    {2, 0xf0, 0xf0, 0xf0, 0x5, 0x1}, {1, 0xf0, 0xf0, 0xf0, 0x5, 0},   {1, 0xf0, 0xf0, 0xf0, 0, 0x1},
    {3, 0xf0, 0xf0, 0xf0, 0, 0},     {4, 0, 0xa, 0xa, 0x5, 0},        {2, 0, 0, 0, 0x5, 0x2},
    {4, 0, 0, 0, 0, 0x2},            {1, 0xf0, 0xf0, 0xf0, 0xf0, 0x1}, {1, 0x5, 0xa, 0xa, 0x5, 0},
    {1, 0, 0xa, 0xa, 0, 0x2},        {2, 0xf0, 0xf0, 0xf0, 0xf0, 0x4}, {1, 0xc0, 0x60, 0x90, 0x30, 0},
    {1, 0xc0, 0x60, 0x90, 0, 0},     {1, 0xc1, 0xa, 0xa, 0x34, 0},    {1, 0xe0, 0xe0, 0x90, 0, 0x1},
    {1, 0xf0, 0, 0x40, 0x80, 0},     {1, 0xc1, 0, 0, 0x5, 0},         {1, 0xf0, 0xf0, 0, 0x5, 0},
    {1, 0x34, 0xf0, 0xf0, 0xc1, 0x1}, {1, 0x5, 0, 0xf0, 0xf0, 0x10},  {1, 0x5, 0xa, 0x90, 0, 0x10},
    {1, 0x5, 0xa, 0xb0, 0xb0, 0x11}, {1, 0x5, 0, 0xa, 0x5, 0x10},     {1, 0x5, 0, 0, 0x5, 0x10},
    {1, 0x5, 0xa, 0, 0, 0x10},       {1, 0x5, 0xa, 0xa, 0x5, 0x1000}, {1, 0, 0xa, 0xa, 0x5, 0x2},
    {1, 0xc1, 0, 0xa, 0, 0},         {1, 0xc1, 0xa, 0, 0x5, 0},       {1, 0x5, 0xa, 0xa, 0x5, 0x2000},
    {1, 0xc0, 0, 0, 0, 0x2},         {1, 0xf0, 0xf0, 0x68, 0xc1, 0},  {1, 0xc1, 0xa, 0, 0, 0},
    {1, 0xc1, 0xa, 0xa, 0x5, 0x1000}, {1, 0xf0, 0xf0, 0xf0, 0xf0, 0x4000},
};

enum SECTION { SECTION_OTHER, SECTION_NAME, SECTION_VERSION, SECTION_TILES, SECTION_START };

// Lines longer than this end the reading of a file, as the game always did.
static const size_t LINE_MAX_LENGTH = 255;

// Headers match exactly, case included; any other bracketed line switches to SECTION_OTHER, whose
// lines are skipped until the next known header.
static SECTION section_of(const std::string &header)
{
    if (header == "[name]") return SECTION_NAME;
    if (header == "[version]") return SECTION_VERSION;
    if (header == "[tiles]") return SECTION_TILES;
    if (header == "[start]") return SECTION_START;
    return SECTION_OTHER;
}

// Calls visit for every non-empty line of a known section, comments cut and
// white space trimmed. False when the file cannot be read.
static bool read_tileset_file(const std::string &file,
                              const std::function<void(SECTION, const std::string &)> &visit)
{
    // file_size reports failure through error and returns its largest value, so a failed size read
    // also fails the size test.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) ||
        std::filesystem::file_size(file, error) > (uintmax_t)TILESET_FILE_MAX || error)
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    // The whole file, at most TILESET_FILE_MAX bytes, is held in memory and split by hand so that
    // \r, \n and \r\n each end a line.
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SECTION section = SECTION_OTHER;
    size_t pos = 0;
    while (pos < data.size()) {
        size_t end = data.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = data.size();
        // The lines visited before the overlong one are kept, and the function still returns true;
        // a line of exactly 255 characters passes.
        if (end - pos > LINE_MAX_LENGTH)
            break;
        std::string line = data.substr(pos, end - pos);
        pos = end + 1;
        // \r\n is taken as one break, while \n\r gives an empty line that is skipped below.
        if (end < data.size() && data[end] == '\r' && pos < data.size() && data[pos] == '\n')
            pos++;
        // The two-character string holds the NUL, which a plain literal would end at, so a NUL
        // byte starts a comment just like #.
        line = trim_space(line.substr(0, line.find_first_of(std::string("#\0", 2))));
        if (line.empty())
            continue;
        // Text after the closing ] keeps a line from matching a known header, so the lines that
        // follow it are skipped.
        if (line[0] == '[')
            section = section_of(line);
        else if (section != SECTION_OTHER)
            visit(section, line);
    }
    return true;
}

// strtol and strtoul skip leading white space before each number, but nothing may stand between a
// number and the next comma, and text after the sixth field is ignored. Example: "2,c0,0,90,0,0"
// gives count 2, n 0xc0, w 0, e 0x90, s 0, flags 0.
bool parse_tile_line(const char *text, TILE_LINE *line)
{
    char *end;
    errno = 0;
    long count = std::strtol(text, &end, 10);
    if (end == text || errno || count < 0 || count > TILE_LINE_COUNT_MAX)
        return false;
    uint32_t values[5];
    const char *p = end;
    for (uint32_t &value : values) {
        if (*p != ',')
            return false;
        p++;
        errno = 0;
        unsigned long v = std::strtoul(p, &end, 16);
        // Where unsigned long is 64 bits, this bound is what keeps each value within 32 bits.
        if (end == p || errno || v > 0xffffffffUL)
            return false;
        value = (uint32_t)v;
        p = end;
    }
    *line = {(int)count, values[0], values[1], values[2], values[3], (int)values[4]};
    return true;
}

// Unparsable lines are skipped rather than ending the read. An unreadable file leaves the totals
// at zero and, with no name read, falls back to the file name.
static void read_header(TILESET &set)
{
    read_tileset_file(set.file, [&](SECTION section, const std::string &text) {
        TILE_LINE line;
        // Names are shown and stored through Allegro, which needs UTF-8.
        if (section == SECTION_NAME) {
            set.name = valid_utf8(text);
        } else if (section == SECTION_VERSION) {
            set.version = valid_utf8(text);
        } else if (parse_tile_line(text.c_str(), &line)) {
            // Cannot overflow: the file size bounds the lines, each count
            // is at most TILE_LINE_COUNT_MAX.
            bool tiles = section == SECTION_TILES;
            (tiles ? set.tiles_total : set.start_total) += line.count;
            (tiles ? set.tiles_lines : set.start_lines) += 1;
        }
    });
    if (set.name.empty())
        set.name = valid_utf8(set.file);
}

// A name is kept when ".tts" appears anywhere in its lowercase form, so "a.tts.bak" is catalogued
// too. An iteration error stops the listing with whatever was found.
void scan_tilesets()
{
    clear_tileset_list();
    std::error_code error;
    for (std::filesystem::directory_iterator it(".", error), end; !error && it != end;
         it.increment(error)) {
        std::string file = it->path().filename().string();
        if (dup_lowercase(file.c_str()).find(".tts") != std::string::npos)
            tilesets.push_back({"", file, "", 0, 0, 0, 0});
    }
    for (TILESET &set : tilesets)
        read_header(set);
    // The file breaks ties between equal names, so find_tileset gets the same duplicate every
    // time.
    std::sort(tilesets.begin(), tilesets.end(), [](const TILESET &a, const TILESET &b) {
        int order = a.name.compare(b.name);
        return order != 0 ? order < 0 : a.file.compare(b.file) < 0;
    });
}

int get_tileset_count()
{
    return (int)tilesets.size();
}

const TILESET *get_tileset(int index)
{
    if (index < 0 || index >= get_tileset_count())
        return nullptr;
    return &tilesets[index];
}

const TILESET *find_tileset(const char *name)
{
    if (!name)
        return nullptr;
    for (const TILESET &set : tilesets)
        if (set.name == name)
            return &set;
    return nullptr;
}

// shrink_to_fit releases the memory as well, so no TILESET pointer handed out before stays valid.
void clear_tileset_list()
{
    tilesets.clear();
    tilesets.shrink_to_fit();
}

// Tiles that lines hold, all counts taken: no deck of them is larger.
static long total_count(const std::vector<TILE_LINE> &lines)
{
    long total = 0;
    for (const TILE_LINE &line : lines)
        total += line.count;
    return total;
}

// The file is read anew on each call, so it gives its current lines, which can differ from the
// totals counted at scan time.
static std::vector<TILE_LINE> section_lines(const TILESET &set, SECTION wanted)
{
    std::vector<TILE_LINE> read;
    read_tileset_file(set.file, [&](SECTION section, const std::string &text) {
        TILE_LINE line;
        if (section == wanted && parse_tile_line(text.c_str(), &line))
            read.push_back(line);
    });
    return read;
}

// Appends lines read from a set; returns how many, or TILESET_REFUSED
// (nothing appended) when the game's start and tile lines together would
// pass DECK_LIMIT tiles or lines. The start counts at least the one
// built-in tile that stands in for an empty start.
static int append_lines(const std::vector<TILE_LINE> &read, std::vector<TILE_LINE> &lines)
{
    // The limit applies to the whole game: both lists plus the new lines. Example: 40 tile lines
    // with 70 tiles, an empty start counted as 1 line and 1 tile, and 5 read lines with 30 tiles
    // make 46 lines and 101 tiles, well under 10000.
    size_t line_count = tile_lines.size() + std::max<size_t>(start_tile_lines.size(), 1) + read.size();
    long tiles = total_count(tile_lines) + std::max(total_count(start_tile_lines), 1L) + total_count(read);
    if (line_count > (size_t)DECK_LIMIT || tiles > DECK_LIMIT)
        return TILESET_REFUSED;
    lines.insert(lines.end(), read.begin(), read.end());
    return (int)read.size();
}

int add_tileset_tiles(const char *name, TILESET_READS *reads)
{
    if (!name) {
        // The built-in set replaces the list rather than appending to it, and skips the limit
        // check.
        tile_lines.assign(builtin_tile_lines, builtin_tile_lines + BUILTIN_TILE_LINES);
        return BUILTIN_TILE_LINES;
    }
    const TILESET *set = find_tileset(name);
    if (!set)
        return 0;
    // Without a reads map, the lines go into a local map that is dropped on return.
    TILESET_READS alone;
    TILESET_READS &read = reads ? *reads : alone;
    // The cache is keyed by file. A set refused by the limit still stays cached.
    auto known = read.tiles.find(set->file);
    if (known == read.tiles.end())
        known = read.tiles.emplace(set->file, section_lines(*set, SECTION_TILES)).first;
    return append_lines(known->second, tile_lines);
}

int add_tileset_start(const char *name)
{
    if (!name) {
        start_tile_lines.assign(1, builtin_start_line);
        start_tile_count = 1;
        return 1;
    }
    const TILESET *set = find_tileset(name);
    if (!set)
        return 0;
    // Only the appended lines are counted; after a refusal nothing was appended, so this loop does
    // nothing.
    size_t first = start_tile_lines.size();
    int read = append_lines(section_lines(*set, SECTION_START), start_tile_lines);
    for (size_t i = first; i < start_tile_lines.size(); i++)
        start_tile_count += start_tile_lines[i].count;
    return read;
}

void free_tile_lines()
{
    tile_lines.clear();
    start_tile_lines.clear();
    start_tile_count = 0;
}
