// Names in messages, quoted as GNU coreutils quotes them for a shell.
#include <gtest/gtest.h>

#include <string>

#include "files/quote_name.h"

// Runs a table of names through QuoteName and QuoteNameAlways and compares each result with the
// exact text expected. The two differ only for plain names, which the first leaves bare.
TEST(QuoteName, AsAShellReadsThem)
{
    // An apostrophe alone moves the name into double quotes, but with a dollar sign, which double
    // quotes would expand, it is escaped between single-quoted pieces. Unprintable bytes become
    // octal: 0xff is 377.
    const struct Case {
        std::string strName;
        const char* pQuoted;
        const char* pAlways;
    } cases[] = {
        {"photo_1.jpg", "photo_1.jpg", "'photo_1.jpg'"},
        {"out/a-b+c,d=e@f%g:h^.jpg", "out/a-b+c,d=e@f%g:h^.jpg", "'out/a-b+c,d=e@f%g:h^.jpg'"},
        {"写真.jpg", "写真.jpg", "'写真.jpg'"},
        {"", "''", "''"},
        {"a b.jpg", "'a b.jpg'", "'a b.jpg'"},
        {"$HOME*.jpg", "'$HOME*.jpg'", "'$HOME*.jpg'"},
        {"it's.jpg", "\"it's.jpg\"", "\"it's.jpg\""},
        {"it's $x", "'it'\\''s $x'", "'it'\\''s $x'"},
        {"a\nb.jpg", "'a'$'\\n''b.jpg'", "'a'$'\\n''b.jpg'"},
        {"\x1b[31mred", "$'\\033''[31mred'", "$'\\033''[31mred'"},
        {"tab\t", "'tab'$'\\t'", "'tab'$'\\t'"},
        {"bad\xff\xfe.jpg", "'bad'$'\\377\\376''.jpg'", "'bad'$'\\377\\376''.jpg'"},
        {"c1\xc2\x9b", "'c1'$'\\302\\233'", "'c1'$'\\302\\233'"},  // a C1 control in UTF-8
        {"x'\n", "'x'\\'$'\\n'", "'x'\\'$'\\n'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteName(c.strName), c.pQuoted) << c.strName;
        EXPECT_EQ(QuoteNameAlways(c.strName), c.pAlways) << c.strName;
    }
}
