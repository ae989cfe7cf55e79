/*
 * Cleans text read from files: trimming C white space, changing case byte by byte, and replacing
 * every byte outside a well-formed UTF-8 sequence with '?'.
 */
#include "rules/text.h"

#include <cctype>
#include <cstring>

// File bytes above 0x7f must not reach the classifiers as negative chars.
static bool is_space(char c)
{
    return std::isspace((unsigned char)c) != 0;
}

char *trim_leading_space(char *text)
{
    size_t skip = 0;
    while (text[skip] && is_space(text[skip]))
        skip++;
    // Shifting the rest, terminator included, to the front keeps the caller's pointer at the start
    // of the text.
    std::memmove(text, text + skip, std::strlen(text + skip) + 1);
    return text;
}

char *trim_trailing_space(char *text)
{
    size_t len = std::strlen(text);
    while (len > 0 && is_space(text[len - 1]))
        len--;
    text[len] = '\0';
    return text;
}

std::string trim_space(const std::string &text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && is_space(text[begin]))
        begin++;
    while (end > begin && is_space(text[end - 1]))
        end--;
    return text.substr(begin, end - begin);
}

std::string dup_lowercase(const char *text)
{
    std::string copy(text);
    for (char &c : copy)
        c = (char)std::tolower((unsigned char)c);
    return copy;
}

std::string dup_uppercase(const char *text)
{
    std::string copy(text);
    for (char &c : copy)
        c = (char)std::toupper((unsigned char)c);
    return copy;
}

// Length of the well-formed sequence at p, or 0.
static size_t sequence_length(const unsigned char *p, size_t left)
{
    unsigned char c = p[0];
    size_t n = c < 0x80 ? 1 : c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3
             : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    // n == 0 covers 0xc0, 0xc1, 0xf5 and above and stray continuation bytes; n > left covers a
    // sequence cut off by the end.
    if (n == 0 || n > left)
        return 0;
    // The second byte rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = c == 0xe0 ? 0xa0 : c == 0xf0 ? 0x90 : 0x80;
    unsigned char high = c == 0xed ? 0x9f : c == 0xf4 ? 0x8f : 0xbf;
    // Example: after 0xe0 the second byte must lie in 0xa0 to 0xbf; the loop's update then resets
    // the range to 0x80 to 0xbf for any later bytes.
    for (size_t i = 1; i < n; i++, low = 0x80, high = 0xbf)
        if (p[i] < low || p[i] > high)
            return 0;
    return n;
}

std::string valid_utf8(const std::string &text)
{
    std::string out = text;
    const unsigned char *p = (const unsigned char *)text.data();
    for (size_t i = 0; i < text.size();) {
        size_t n = sequence_length(p + i, text.size() - i);
        if (n == 0)
            out[i] = '?';
        i += n ? n : 1;
    }
    return out;
}
