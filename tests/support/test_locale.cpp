/*
 * Looks for the locale on the whole machine, then in a folder named after the user's id, and runs
 * localedef only if both fail. That folder is not removed, so later runs find the locale already
 * made.
 */
#include "test_locale.h"

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace zorfe::test {
namespace {

bool can_set(const char* locpath) {
    // Copied, because the next setlocale call may overwrite the returned string; the old LOCPATH
    // is copied for the same reason before setenv.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    const char* old_path = std::getenv("LOCPATH");
    const std::string saved = old_path ? old_path : "";
    if (locpath) setenv("LOCPATH", locpath, 1);
    const bool ok = std::setlocale(LC_CTYPE, kLatin1Locale) != nullptr;
    std::setlocale(LC_CTYPE, before.c_str());
    if (locpath) {
        if (old_path)
            setenv("LOCPATH", saved.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    return ok;
}

}  // namespace

std::optional<TestLocale> latin1_locale(std::string& why) {
    if (can_set(nullptr)) return TestLocale{};
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/zorfe-test-locales-" + std::to_string(getuid());
    if (!can_set(folder.c_str())) {
        mkdir(folder.c_str(), 0700);
        const std::string command = "localedef -i en_US -f ISO-8859-1 '" + folder + "/" +
                                    kLatin1Locale + "' >/dev/null 2>&1";
        // The status decides nothing, since localedef can report mere warnings by it; loading the
        // locale below is the test.
        [[maybe_unused]] const int status = std::system(command.c_str());
    }
    if (can_set(folder.c_str())) return TestLocale{folder};
    why = std::string("the locale ") + kLatin1Locale +
          " is not installed and cannot be made here (localedef and Debian's locales are "
          "needed; scripts/install-deps.sh --tests installs them and makes it)";
    return std::nullopt;
}

}  // namespace zorfe::test
