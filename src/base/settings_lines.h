// The lines of "tessera.ini" as the game reads them, and the writer that
// changes only the lines of the keys the game wrote.
//
// The format is Allegro's: a line "[name]" starts a section, a line
// "key = value" sets a key, and anything else (blanks, comments after '#' or
// ';') is text the game keeps and never reads. Names compare as Allegro
// compares them, without regard to case, and of two equal keys in a section
// the first is the one read. Three things are read more kindly than Allegro
// reads them: a UTF-8 byte-order mark is skipped, a section line may carry
// text after its ']' ("[sound] ; volumes", "[sound]extra"), and a line that
// starts with ';' is a comment, where Allegro sees a key named ";".
//
// The game runs Allegro in its ASCII mode, one byte a character: a Latin-1
// character written in UTF-8 (two bytes, the first 0xC2 or 0xC3) reads as its
// one byte, every other byte stands for itself, and a NUL ends the text of
// its line.
#ifndef BASE_SETTINGS_LINES_H
#define BASE_SETTINGS_LINES_H

#include <cstddef>
#include <string>
#include <vector>

enum LINE_KIND { LINE_SECTION, LINE_KEY };

// A section or key line, as byte offsets into the file. A section's name
// runs to its first ']'; a key's value has no blanks around it.
struct SETTINGS_LINE {
    LINE_KIND kind;
    size_t begin;                    // first byte of the line
    size_t name_begin, name_end;
    size_t value_begin, value_end;   // a key's; value_begin == name_end when nothing parts them
    size_t next;                     // first byte of the next line
};

struct SETTINGS_TEXT {
    std::string bytes;                  // the file as read
    size_t body;                        // past the byte-order mark
    bool utf8;                          // how the game's new text is encoded
    std::string line_end;               // the file's first, "\n" when it has none
    std::vector<SETTINGS_LINE> lines;   // section and key lines only
};

// One key the game wrote; an empty value takes the key out.
struct SETTINGS_WRITE {
    std::string section, key, value;
};

SETTINGS_TEXT parse_settings(std::string bytes);
// Allegro's form of the section and key lines, one byte a character: what
// Allegro's configuration functions find in it is what the game reads. An
// empty line before each section and at the end makes Allegro add a new key
// to the end of its section's first part, as the file writer does, and a new
// section after the last.
std::string allegro_settings_text(const SETTINGS_TEXT &text);
// The text of a name or value as the game reads it.
std::string settings_name(const SETTINGS_TEXT &text, const SETTINGS_LINE &line);
std::string settings_value(const SETTINGS_TEXT &text, const SETTINGS_LINE &line);
// The text as the reader reads it back from "key = text": without the blanks
// around it and the '=' before it.
std::string settings_value_as_read(const std::string &text);
// The line Allegro reads for the key, or null.
const SETTINGS_LINE *find_setting(const SETTINGS_TEXT &text, const std::string &section,
                                  const std::string &key);
// Adds the write, in place of an earlier one of the same key.
void add_settings_write(std::vector<SETTINGS_WRITE> &writes, SETTINGS_WRITE write);
// The file with each key's value as written, one write a key, each value as
// the reader reads it back: a changed value replaces the old one within its
// line, an empty one takes out every line of the key (only its value where
// the line ends around it would join), a new key goes after the last key
// line of the first part of its section, and a new section at the end. Every
// other byte stays, and new text takes the file's line end (the next line's
// where the file's would join it) and encoding.
std::string write_settings(const SETTINGS_TEXT &text, const std::vector<SETTINGS_WRITE> &writes);

#endif
