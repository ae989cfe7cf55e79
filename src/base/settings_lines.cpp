#include "base/settings_lines.h"

#include <cstring>
#include <map>
#include <utility>

namespace {

const size_t NONE = std::string::npos;

// Allegro's blanks; line ends never reach a line's text.
bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// Allegro's lower case in its ASCII mode: A-Z and Latin-1's capitals.
int fold(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 32 : c;
}

bool same_name(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

// As Allegro names a section: in brackets, none for the global one.
std::string bracketed(const std::string &section)
{
    if (section.empty())
        return section;
    std::string s = section[0] == '[' ? section : "[" + section;
    return s.back() == ']' ? s : s + "]";
}

// A Latin-1 character in UTF-8: 0xC2 or 0xC3 and a continuation byte.
bool latin1_pair(const std::string &s, size_t i)
{
    unsigned char c = s[i];
    return (c == 0xC2 || c == 0xC3) && i + 1 < s.size() && ((unsigned char)s[i + 1] & 0xC0) == 0x80;
}

std::string decode(const std::string &s, size_t begin, size_t end)
{
    std::string text;
    for (size_t i = begin; i < end; i++) {
        if (i + 1 < end && latin1_pair(s, i)) {
            text += (char)(((s[i] & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i++;
        } else {
            text += s[i];
        }
    }
    return text;
}

// The length of the UTF-8 character at i, 0 when the bytes there are none.
size_t utf8_length(const std::string &s, size_t i)
{
    unsigned char c = s[i];
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
             : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; k++)
        if (((unsigned char)s[i + k] & 0xC0) != 0x80)
            return 0;
    return n;
}

bool valid_utf8(const std::string &s)
{
    for (size_t i = 0, n; i < s.size(); i += n)
        if ((n = utf8_length(s, i)) == 0)
            return false;
    return true;
}

// Text in the bytes that read back as it: in a Latin-1 file its bytes as they
// are, unless two of them would read as one; else each byte above 0x7F in
// UTF-8, except whole UTF-8 characters the reader leaves as bytes anyway.
std::string encode(const std::string &text, bool utf8)
{
    if (!utf8 && decode(text, 0, text.size()) == text)
        return text;
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        size_t n = utf8_length(text, i);
        if (c < 0x80 || (n > 1 && c > 0xC3)) {
            out.append(text, i, n);
            i += n;
        } else {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
            i++;
        }
    }
    return out;
}

// A line ends at '\r' or '\n'; the two in either order end it once.
size_t skip_line_end(const std::string &s, size_t i)
{
    if (i == s.size())
        return i;
    char end = s[i++];
    if (i < s.size() && (s[i] == '\r' || s[i] == '\n') && s[i] != end)
        i++;
    return i;
}

// True when text ends in a line end of one byte that c would join: the two
// would read as one line end, and a line between them would be lost.
bool joins(const std::string &text, size_t from, char c)
{
    if (c != '\r' && c != '\n')
        return false;
    size_t start = text.size();
    while (start > from && (text[start - 1] == '\r' || text[start - 1] == '\n'))
        start--;
    size_t last = NONE;
    for (size_t i = start; i < text.size(); i = skip_line_end(text, i))
        last = i;
    return last == text.size() - 1 && text[last] != c;
}

// As Allegro splits a line: blanks, a name up to a blank, '=' or '#', then
// blanks and '=' before the value. A name that starts with '[' and holds a
// ']' names a section; one that starts with ';' is a comment.
void read_line(SETTINGS_TEXT &t, size_t begin, size_t end, size_t next)
{
    const std::string &b = t.bytes;
    const void *nul = std::memchr(b.data() + begin, '\0', end - begin);
    size_t stop = nul ? (const char *)nul - b.data() : end;
    size_t name = begin;
    while (name < stop && blank(b[name]))
        name++;
    size_t name_end = name;
    while (name_end < stop && !blank(b[name_end]) && b[name_end] != '=' && b[name_end] != '#')
        name_end++;
    if (name_end == name || b[name] == ';')
        return;
    const void *close = std::memchr(b.data() + name, ']', name_end - name);
    if (b[name] == '[' && close) {
        size_t after = (const char *)close - b.data() + 1;
        t.lines.push_back({LINE_SECTION, begin, name, after, after, after, next});
        return;
    }
    size_t value = name_end;
    while (value < stop && (blank(b[value]) || b[value] == '='))
        value++;
    size_t value_end = stop;
    while (value_end > value && blank(b[value_end - 1]))
        value_end--;
    t.lines.push_back({LINE_KEY, begin, name, name_end, value, value_end, next});
}

// Every line of the key that Allegro can read, the one it reads first; with
// all false only that one.
std::vector<size_t> key_lines(const SETTINGS_TEXT &t, const std::string &section,
                              const std::string &key, bool all)
{
    std::vector<size_t> found;
    bool in = section.empty();
    for (size_t i = 0; i < t.lines.size() && (all || found.empty()); i++) {
        const SETTINGS_LINE &l = t.lines[i];
        if (l.kind == LINE_SECTION)
            in = same_name(settings_name(t, l), section);
        else if (in && same_name(settings_name(t, l), key))
            found.push_back(i);
    }
    return found;
}

// The last key line of the section's first part, or its section line; NONE
// for a section the file lacks, or a global one without keys.
size_t section_end(const SETTINGS_TEXT &t, const std::string &section)
{
    size_t at = NONE;
    bool in = section.empty();
    for (size_t i = 0; i < t.lines.size(); i++) {
        const SETTINGS_LINE &l = t.lines[i];
        if (l.kind == LINE_SECTION) {
            if (in)
                break;
            in = same_name(settings_name(t, l), section);
        }
        if (in)
            at = i;
    }
    return at;
}

struct EDIT {
    bool remove = false, replace = false;
    std::string value;                // encoded
    std::vector<std::string> after;   // new key lines, encoded, without their ends
};

} // namespace

SETTINGS_TEXT parse_settings(std::string bytes)
{
    SETTINGS_TEXT t;
    t.bytes = std::move(bytes);
    const std::string &b = t.bytes;
    t.body = b.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    t.utf8 = t.body > 0 || valid_utf8(b);
    for (size_t i = t.body; i < b.size();) {
        size_t end = i;
        while (end < b.size() && b[end] != '\r' && b[end] != '\n')
            end++;
        size_t next = skip_line_end(b, end);
        if (t.line_end.empty() && next > end)
            t.line_end = b.substr(end, next - end);
        read_line(t, i, end, next);
        i = next;
    }
    if (t.line_end.empty())
        t.line_end = "\n";
    return t;
}

std::string allegro_settings_text(const SETTINGS_TEXT &text)
{
    std::string out;
    for (const SETTINGS_LINE &l : text.lines) {
        if (l.kind == LINE_SECTION)
            out += (out.empty() ? "" : "\n") + settings_name(text, l) + "\n";
        else
            out += settings_name(text, l) + " = " + settings_value(text, l) + "\n";
    }
    return out.empty() ? out : out + "\n";
}

std::string settings_name(const SETTINGS_TEXT &text, const SETTINGS_LINE &line)
{
    return decode(text.bytes, line.name_begin, line.name_end);
}

std::string settings_value(const SETTINGS_TEXT &text, const SETTINGS_LINE &line)
{
    return decode(text.bytes, line.value_begin, line.value_end);
}

std::string settings_value_as_read(const std::string &text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && (blank(text[begin]) || text[begin] == '='))
        begin++;
    while (end > begin && blank(text[end - 1]))
        end--;
    return text.substr(begin, end - begin);
}

const SETTINGS_LINE *find_setting(const SETTINGS_TEXT &text, const std::string &section,
                                  const std::string &key)
{
    std::vector<size_t> found = key_lines(text, bracketed(section), key, false);
    return found.empty() ? nullptr : &text.lines[found[0]];
}

void add_settings_write(std::vector<SETTINGS_WRITE> &writes, SETTINGS_WRITE write)
{
    for (SETTINGS_WRITE &w : writes)
        if (same_name(bracketed(w.section), bracketed(write.section)) && same_name(w.key, write.key)) {
            w.value = std::move(write.value);
            return;
        }
    writes.push_back(std::move(write));
}

std::string write_settings(const SETTINGS_TEXT &t, const std::vector<SETTINGS_WRITE> &writes)
{
    std::map<size_t, EDIT> edits;   // by line
    std::vector<std::string> at_start;
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    for (const SETTINGS_WRITE &w : writes) {
        std::string section = bracketed(w.section), value = settings_value_as_read(w.value);
        std::vector<size_t> found = key_lines(t, section, w.key, value.empty());
        if (value.empty()) {
            for (size_t i : found)
                edits[i].remove = true;
        } else if (!found.empty()) {
            if (settings_value(t, t.lines[found[0]]) != value) {
                edits[found[0]].replace = true;
                edits[found[0]].value = encode(value, t.utf8);
            }
        } else {
            std::string line = encode(w.key, t.utf8) + " = " + encode(value, t.utf8);
            size_t at = section_end(t, section);
            if (at != NONE) {
                edits[at].after.push_back(line);
            } else if (section.empty()) {
                at_start.push_back(line);
            } else {
                size_t s = 0;
                while (s < sections.size() && !same_name(sections[s].first, section))
                    s++;
                if (s == sections.size())
                    sections.push_back({section, {}});
                sections[s].second.push_back(line);
            }
        }
    }

    std::string out = t.bytes.substr(0, t.body);
    // A new line before the byte next, in the file's line end unless that
    // would join next's.
    auto put = [&](const std::string &line, char next) {
        if (out.size() > t.body && out.back() != '\n' && out.back() != '\r')
            out += t.line_end;
        out += line;
        out += joins(t.line_end, 0, next) ? std::string(1, next) : t.line_end;
    };
    auto byte_at = [&](size_t i) { return i < t.bytes.size() ? t.bytes[i] : '\0'; };
    for (const std::string &line : at_start)
        put(line, byte_at(t.body));
    size_t pos = t.body;
    for (const auto &[i, e] : edits) {
        const SETTINGS_LINE &l = t.lines[i];
        out.append(t.bytes, pos, l.begin - pos);
        if (e.replace) {
            out.append(t.bytes, l.begin, l.value_begin - l.begin);
            if (l.value_begin == l.name_end)
                out += " = ";
            out += e.value;
            out.append(t.bytes, l.value_end, l.next - l.value_end);
        } else if (!e.remove) {
            out.append(t.bytes, l.begin, l.next - l.begin);
        } else if (e.after.empty() && joins(out, t.body, byte_at(l.next))) {
            // Without the line the ends around it would join: its value
            // goes instead, which reads as no key.
            out.append(t.bytes, l.begin, l.value_begin - l.begin);
            out.append(t.bytes, l.value_end, l.next - l.value_end);
        }
        for (const std::string &line : e.after)
            put(line, byte_at(l.next));
        pos = l.next;
    }
    out.append(t.bytes, pos, NONE);
    for (const auto &[name, lines] : sections) {
        put(encode(name, t.utf8), '\0');
        for (const std::string &line : lines)
            put(line, '\0');
    }
    return out;
}
