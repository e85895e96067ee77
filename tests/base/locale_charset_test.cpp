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

}  // namespace
}  // namespace zorfe
