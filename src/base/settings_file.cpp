#include "base/settings_file.h"

#include <allegro.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// The descriptor that the name of Allegro's configuration points at.
int slot = -1;

// Allegro's blanks in ASCII mode; line ends never reach a line's text.
bool allegro_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// Allegro writes a character of 0x80 to 0xFF as 0xC2 or 0xC3 and one
// continuation byte.
bool allegro_pair(const std::string &bytes, size_t i)
{
    unsigned char c = bytes[i];
    return (c == 0xC2 || c == 0xC3) && i + 1 < bytes.size() &&
           ((unsigned char)bytes[i + 1] & 0xC0) == 0x80;
}

// A line ends at '\r' or '\n'; the two in either order end it once.
size_t skip_line_end(const std::string &bytes, size_t i)
{
    if (i == bytes.size())
        return i;
    char end = bytes[i++];
    if (i < bytes.size() && (bytes[i] == '\r' || bytes[i] == '\n') && bytes[i] != end)
        i++;
    return i;
}

// Where the name of a key's line starts: its first character past the
// leading blanks, none of '=' and '#'. npos for a comment or a blank line,
// which is kept as it is.
size_t key_start(const std::string &text, size_t start)
{
    size_t first = start;
    while (first < text.size() && allegro_blank(text[first]))
        first++;
    if (first == text.size() || text[first] == '=' || text[first] == '#')
        return std::string::npos;
    return first;
}

// Allegro strips the blanks after a key's value. It saves a section's name
// and the text after it with nothing between, which reads back as no
// section: that text is given a '#' so that a save keeps the section.
// Returns where the value starts, the line's end when it has none.
size_t mend_key_line(std::string &text, size_t first)
{
    size_t end = text.size();
    while (allegro_blank(text[end - 1]))
        end--;
    text.resize(end);
    size_t value = first;
    while (value < end && !allegro_blank(text[value]) && text[value] != '=' && text[value] != '#')
        value++;
    while (value < end && (allegro_blank(text[value]) || text[value] == '='))
        value++;
    if (text[first] == '[' && value < end && text[value] != '#')
        text.insert(value, 1, '#');
    return value;
}

// The file's lines as Allegro holds them, one byte a character, each ended by
// '\n'. A NUL ends the text of its line, as in Allegro's line reader.
//
// Allegro saves a key it adds to a section before the first empty line after
// the section's name, so every section's name gets an empty line before it;
// and it puts a new section right after a last key or section without a
// value, so such a line gets one after it.
std::string allegro_text(const std::string &bytes)
{
    std::string text;
    text.reserve(bytes.size() + 1);
    bool bare = false;
    for (size_t i = 0; i < bytes.size();) {
        size_t start = text.size();
        bool cut = false;
        for (; i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n'; i++) {
            cut = cut || bytes[i] == '\0';
            if (cut)
                continue;
            if (allegro_pair(bytes, i)) {
                text += (char)(((bytes[i] & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
                i++;
            } else {
                text += bytes[i];
            }
        }
        i = skip_line_end(bytes, i);
        size_t first = key_start(text, start);
        bare = first != std::string::npos && mend_key_line(text, first) == text.size();
        if (first != std::string::npos && text[first] == '[' && start >= 2 &&
            text[start - 2] != '\n')
            text.insert(start, 1, '\n');
        text += '\n';
    }
    if (bare)
        text += '\n';
    return text;
}

// What Allegro reads from a file: the characters of 0x80 and above in two
// bytes, as it writes them.
std::string allegro_file_form(const std::string &text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        unsigned char u = c;
        if (u < 0x80) {
            out += c;
        } else {
            out += (char)(0xC0 | (u >> 6));
            out += (char)(0x80 | (u & 0x3F));
        }
    }
    return out;
}

enum READ_RESULT { FILE_ABSENT, FILE_TOO_LARGE, FILE_READ };

// Regular files only: Allegro takes the size of anything else as 0.
READ_RESULT read_bounded(const char *path, std::string &bytes)
{
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return FILE_ABSENT;
    if (st.st_size > SETTINGS_FILE_MAX)
        return FILE_TOO_LARGE;
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return FILE_ABSENT;
    char chunk[4096];
    for (size_t n; bytes.size() <= (size_t)SETTINGS_FILE_MAX &&
                   (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.append(chunk, n);
    std::fclose(f);
    return bytes.size() > (size_t)SETTINGS_FILE_MAX ? FILE_TOO_LARGE : FILE_READ;
}

bool write_all(int fd, const std::string &data)
{
    for (size_t done = 0; done < data.size();) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Allegro reads and writes its configuration by name. The name it gets is
// /proc/self/fd/N: while it reads, N holds the text in memory; then N becomes
// the file itself, so that Allegro's writes land there.
void bind_text(const char *path, const std::string &text)
{
    int file = open(path, O_PATH | O_CLOEXEC);
    int memory = memfd_create("tessera.ini", MFD_CLOEXEC);
    bool bound = file >= 0 && memory >= 0 && write_all(memory, text);
    if (bound) {
        std::string name = "/proc/self/fd/" + std::to_string(memory);
        set_config_file(name.c_str());
        bound = dup3(file, memory, O_CLOEXEC) == memory;
    }
    if (file >= 0)
        close(file);
    if (bound) {
        slot = memory;
        return;
    }
    if (memory >= 0)
        close(memory);
    set_config_file(path);
}

// Never over another file: the player's bytes are kept whole.
std::string set_aside(const char *path)
{
    for (int n = 1; n <= 100; n++) {
        std::string aside = std::string(path) + ".large" + (n > 1 ? std::to_string(n) : "");
        if (renameat2(AT_FDCWD, path, AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno != EEXIST)
            break;
    }
    return "";
}

void refuse_large_file(const char *path)
{
    std::string aside = set_aside(path);
    if (aside.empty()) {
        allegro_message("%s is larger than 1 MiB and was not read.\n"
                        "The game starts with its default settings and cannot save them.\n",
                        path);
        set_config_data("", 0);
        return;
    }
    allegro_message("%s is larger than 1 MiB and was not read; it is kept as %s.\n"
                    "The game starts with its default settings.\n",
                    path, aside.c_str());
    set_config_file(path);
}

} // namespace

void use_settings_file(const char *path)
{
    int old = slot;
    slot = -1;
    std::string bytes;
    switch (read_bounded(path, bytes)) {
    case FILE_READ:
        bind_text(path, allegro_file_form(allegro_text(bytes)));
        break;
    case FILE_TOO_LARGE:
        refuse_large_file(path);
        break;
    case FILE_ABSENT:
        set_config_file(path);
        break;
    }
    // Allegro has let go of the configuration that named it.
    if (old >= 0)
        close(old);
}

void read_settings_file(const char *path)
{
    std::string bytes;
    std::string text = read_bounded(path, bytes) == FILE_READ ? allegro_text(bytes) : "";
    set_config_data(text.c_str(), (int)text.size());
}
