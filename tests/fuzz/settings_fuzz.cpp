// "tessera.ini" through runs of the game in its ASCII text mode, read by
// start-up, the dialogs, the lobby and the highscore table, each run ending
// with the game's save. A run that only reads writes nothing; a run that
// writes changes only the lines of the keys it wrote, every other key reads
// as before and the written ones as written, and the same writes again save
// the same bytes.
#include <allegro.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/highscore.h"
#include "base/settings.h"
#include "base/settings_file.h"
#include "base/settings_lines.h"
#include "fuzz_files.h"
#include "game/game_options.h"
#include "rules/players.h"
#include "rules/scoring.h"

namespace {

const char NICKNAME[] = "Zo\xeb" "e";

// Ends the run with the invariant that failed.
#define check(ok) ((ok) ? (void)0 : fail(#ok))

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "settings fuzz: %s\n", what);
    std::abort();
}

std::string file_bytes()
{
    std::ifstream in("tessera.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ino_t file_inode()
{
    struct stat st;
    return stat("tessera.ini", &st) == 0 ? st.st_ino : 0;
}

void start()
{
    set_uformat(U_ASCII);
    check(install_allegro(SYSTEM_NONE, &errno, nullptr) == 0);
    open_settings_file(fuzz_scratch_dir());
}

void end()
{
    check(save_settings_file() == 0);
    allegro_exit();
}

// Returns the nickname read.
std::string read_everything()
{
    read_video_settings();
    settings_windowed();
    settings_digi_volume(255);
    settings_midi_volume(255);
    settings_midi_card();
    settings_game_dir(".");
    settings_theme();
    char server[256] = "127.0.0.1", nickname[64] = "";
    read_network_server(server, sizeof server);
    read_network_nickname(nickname, sizeof nickname);
    settings_network_type();
    load_game_options(0);
    for (int count : pawn_counts)
        check(count >= 0 && count <= PAWN_COUNT_MAX);
    for (int value : score_settings)
        check(value >= 0 && value <= SCORE_VALUE_MAX);
    settings_tileset_chosen("Big River");
    highscore_load(10);
    for (int i = 0; i < 10; i++)
        highscore_name(i);
    return nickname;
}

// One run that saves: the same writes each time, the first with a highscore.
// Whether the save was written.
bool save_run(bool score)
{
    start();
    read_everything();
    write_tileset_chosen("Big River", 1);
    write_network_settings("10.0.0.1", NICKNAME, 2);
    if (score)
        highscore_add("Ann", 77);
    bool saved = save_settings_file() == 0;
    allegro_exit();
    return saved;
}

// Allegro's lower case, for names: A-Z and Latin-1's capitals.
std::string folded(std::string name)
{
    for (char &c : name) {
        unsigned char u = c;
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            c = (char)(u + 32);
    }
    return name;
}

using KEY = std::pair<std::string, std::string>;   // "[section]" and key, folded

// What a save run may write.
bool written(const KEY &key)
{
    static const std::set<KEY> keys = [] {
        std::set<KEY> k = {{"[tileset]", "big_river"}, {"[network]", "server"},
                           {"[network]", "nickname"}, {"[network]", "type"}};
        for (int i = 0; i < 10; i++) {
            k.insert({"[highscore]", "name" + std::to_string(i)});
            k.insert({"[highscore]", "score" + std::to_string(i)});
        }
        return k;
    }();
    return keys.count(key) > 0;
}

// The text of every line but those of written keys and of sections the
// original lacks, and whether each ends (the last may gain an end).
struct LINES {
    std::vector<std::string> text;
    std::vector<bool> ended;
};

LINES kept_lines(const SETTINGS_TEXT &t, const std::set<std::string> &sections)
{
    LINES kept;
    std::string section;
    size_t l = 0;
    for (size_t i = t.body; i < t.bytes.size();) {
        size_t end = t.bytes.find_first_of("\r\n", i);
        end = end == std::string::npos ? t.bytes.size() : end;
        size_t next = l < t.lines.size() && t.lines[l].begin == i ? t.lines[l].next
                      : end + (end < t.bytes.size()) +
                            (end + 1 < t.bytes.size() && t.bytes[end] != t.bytes[end + 1] &&
                             (t.bytes[end + 1] == '\r' || t.bytes[end + 1] == '\n'));
        bool keep = true;
        if (l < t.lines.size() && t.lines[l].begin == i) {
            std::string name = folded(settings_name(t, t.lines[l]));
            if (t.lines[l].kind == LINE_SECTION) {
                section = name;
                keep = sections.count(name) > 0;
            } else {
                keep = !written({section, name});
            }
            l++;
        }
        if (keep) {
            kept.text.push_back(t.bytes.substr(i, end - i));
            kept.ended.push_back(next > end);
        }
        i = next;
    }
    return kept;
}

// Every key of the original that the run did not write reads as it did, and
// no line but the written keys' changed.
void check_only_written_lines_changed(const std::string &before, const std::string &after)
{
    SETTINGS_TEXT old_text = parse_settings(before), new_text = parse_settings(after);
    check(after.compare(0, old_text.body, before, 0, old_text.body) == 0);
    std::set<std::string> sections = {""};
    std::string section;
    for (const SETTINGS_LINE &l : old_text.lines) {
        std::string name = settings_name(old_text, l);
        if (l.kind == LINE_SECTION) {
            section = name;
            sections.insert(folded(name));
            continue;
        }
        if (written({folded(section), folded(name)}))
            continue;
        const SETTINGS_LINE *was = find_setting(old_text, section, name);
        const SETTINGS_LINE *is = find_setting(new_text, section, name);
        check(was && is && settings_value(old_text, *was) == settings_value(new_text, *is));
    }
    LINES a = kept_lines(old_text, sections), b = kept_lines(new_text, sections);
    check(a.text == b.text);
    for (size_t i = 0; i + 1 < a.ended.size(); i++)
        check(a.ended[i] == b.ended[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input((const char *)data, size);
    write_fuzz_file("tessera.ini", data, size);
    ino_t inode = file_inode();
    start();
    read_everything();
    end();
    check(file_bytes() == input && file_inode() == inode);

    if (!save_run(true)) {
        // Refused only where the writes (well under 1 KiB) would take the
        // file past what the game reads: the file stays as it was.
        check(file_bytes() == input && input.size() + 1024 > (size_t)SETTINGS_FILE_MAX);
        return 0;
    }
    std::string saved = file_bytes();
    check_only_written_lines_changed(input, saved);
    start();
    check(read_everything() == NICKNAME);
    char server[256] = "";
    read_network_server(server, sizeof server);
    check(std::strcmp(server, "10.0.0.1") == 0 && settings_tileset_chosen("Big River") == 1 &&
          settings_network_type() == 2 && highscore_score(0) >= 77);
    end();
    check(save_run(false) && file_bytes() == saved);
    return 0;
}
