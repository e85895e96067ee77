// The Latin-1 locale that the tests of the terminal's character set run in. A fresh machine
// has only C and C.UTF-8: scripts/install-deps.sh --tests makes it for the whole machine
// (as root); failing that it is made here, in a folder of the user's own, for LOCPATH.
#pragma once

#include <optional>
#include <string>

namespace zorfe::test {

inline constexpr const char* kLatin1Locale = "en_US.ISO-8859-1";

struct TestLocale {
    std::string locpath;  // empty: installed for the whole machine
};

// nullopt when the locale is neither installed nor can be made (no localedef, or no
// locale data: Debian's `locales`); `why` then says so.
std::optional<TestLocale> latin1_locale(std::string& why);

}  // namespace zorfe::test
