/*
 * Checks the text helpers: trims that cut white space from one or both ends, copies in lower or
 * upper case, and valid_utf8. valid_utf8 keeps well-formed UTF-8 and puts one '?' in place of each
 * byte of a sequence it rejects, so in these cases the output is as long as the input.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/text.h"

TEST(Text, TrimBothEnds)
{
    struct { const char *in, *leading, *trailing, *both; } cases[] = {
        {"  a b \t\n", "a b \t\n", "  a b", "a b"},
        {"", "", "", ""},
        {" \r\n", "", "", ""},
        {"x", "x", "x", "x"},
        {"\xa0x\xa0", "\xa0x\xa0", "\xa0x\xa0", "\xa0x\xa0"},  // high bytes are not space
    };
    for (auto c : cases) {
        // The one-sided trims take a writable buffer, so each gets its own copy of the input,
        // while trim_space takes the constant text itself.
        std::string a = c.in, b = c.in;
        EXPECT_STREQ(trim_leading_space(a.data()), c.leading);
        EXPECT_STREQ(trim_trailing_space(b.data()), c.trailing);
        EXPECT_EQ(trim_space(c.in), c.both);
    }
}

TEST(Text, CaseCopies)
{
    EXPECT_EQ(dup_lowercase("Extra.TTS.old"), "extra.tts.old");
    EXPECT_EQ(dup_uppercase("deftheme.dat"), "DEFTHEME.DAT");
    // Bytes above 127 come back unchanged in the lowercase copy.
    EXPECT_EQ(dup_lowercase("\xc9t\xc9"), "\xc9t\xc9");
    EXPECT_EQ(dup_lowercase(""), "");
}

TEST(Text, OnlyWellFormedUtf8IsKept)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"plain ascii", "plain ascii"},
        {"K\xc3\xb6ln \xe2\x82\xac \xf0\x9f\x8e\xb2", "K\xc3\xb6ln \xe2\x82\xac \xf0\x9f\x8e\xb2"},
        {"\xfd\xbf\xbf\xbf\xbf\xbf", "??????"},          // Allegro's parser hung on these
        {"\xfe\xbf\xbf\xbf\xbf\xbf\xbf", "???????"},
        {"a\xc3", "a?"},                                 // cut short
        {"\xc0\xaf \xe0\x80\xaf", "?? ???"},            // overlong
        {"\xed\xa0\x80", "???"},                         // surrogate
        {"\xf4\x90\x80\x80", "????"},                    // past U+10FFFF
        {"\xe9t\xe9", "?t?"},                            // Latin-1
    };
    for (const auto &c : cases)
        EXPECT_EQ(valid_utf8(c.in), c.out) << c.in;
}
