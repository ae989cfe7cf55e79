// Small text routines shared by the file readers.
#ifndef RULES_TEXT_H
#define RULES_TEXT_H

#include <string>

// Both trim in place and return the text; white space is the C space class.
char *trim_leading_space(char *text);
char *trim_trailing_space(char *text);
std::string trim_space(const std::string &text);

// Every byte that is not part of a well-formed UTF-8 sequence becomes '?'.
// Allegro decodes texts as UTF-8 and loops for ever on some lead bytes.
std::string valid_utf8(const std::string &text);

std::string dup_lowercase(const char *text);
std::string dup_uppercase(const char *text);

#endif
