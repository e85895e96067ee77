// UTF-8 text in the locale's character set: each character as the set writes it, one it
// lacks (or that would be a control character there, or is no UTF-8) as a single '?'.
#include "base/locale_charset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "support/test_locale.h"

namespace zorfe {
namespace {

TEST(LocaleCharset, Utf8InTheLocalesCharacterSet) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string plain_c;  // in the C locale
        std::string latin1;   // in ISO-8859-1
    };
    const Case cases[] = {
        {"ASCII as it is", "ALPHA 12 |-+\n", "ALPHA 12 |-+\n", "ALPHA 12 |-+\n"},
        {"é ß",
         "Ren\xc3\xa9"
         "e Stra\xc3\x9f"
         "e",
         "Ren?e Stra?e",
         "Ren\xe9"
         "e Stra\xdf"
         "e"},
        {"α, U+FFFD, a box", "\xce\xb1\xef\xbf\xbd\xe2\x95\x94", "???", "???"},
        {"a C1 control",
         "a\xc2\x9b"
         "b",
         "a?b", "a?b"},
        {"bytes that are no UTF-8",
         "a\xc3"
         "b\xff",
         "a?b?", "a?b?"},
    };
    std::string why;
    const std::optional<test::TestLocale> latin1 = test::latin1_locale(why);
    for (const Case& c : cases) {
        std::setlocale(LC_CTYPE, "C");
        EXPECT_EQ(utf8_in_locale_charset(c.utf8), c.plain_c) << c.what;
        if (!latin1) continue;
        if (!latin1->locpath.empty()) setenv("LOCPATH", latin1->locpath.c_str(), 1);
        ASSERT_NE(std::setlocale(LC_CTYPE, test::kLatin1Locale), nullptr);
        EXPECT_EQ(utf8_in_locale_charset(c.utf8), c.latin1) << c.what;
    }
    std::setlocale(LC_CTYPE, "C");
    if (!latin1) GTEST_SKIP() << why;
}

// The first of LC_ALL, LC_CTYPE and LANG that is set decides, as for the C library.
TEST(LocaleCharset, TheEnvironmentNamesUtf8AsTheFirstVariableSetSays) {
    struct Case {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        bool utf8;
    };
    const Case cases[] = {
        {nullptr, nullptr, "C.UTF-8", true},        {nullptr, nullptr, "en_US.utf8", true},
        {"", "en_US.ISO-8859-1", "C.UTF-8", false}, {"C", nullptr, "en_US.UTF-8", false},
        {nullptr, "de_DE.UTF-8", "C", true},        {nullptr, nullptr, nullptr, false},
    };
    const char* const names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(names[i]);
        had[i] = value != nullptr;
        if (value) saved[i] = value;
    }
    for (const Case& c : cases) {
        const char* values[] = {c.lc_all, c.lc_ctype, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        EXPECT_EQ(environment_names_utf8(), c.utf8)
            << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

}  // namespace
}  // namespace zorfe
