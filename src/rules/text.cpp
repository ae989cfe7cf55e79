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
