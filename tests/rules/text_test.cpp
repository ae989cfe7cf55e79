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
    EXPECT_EQ(dup_lowercase("\xc9t\xc9"), "\xc9t\xc9");
    EXPECT_EQ(dup_lowercase(""), "");
}
