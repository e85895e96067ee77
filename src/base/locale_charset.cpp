/*
 * Sets, queries and writes in the character set of LC_CTYPE, which the C library holds for the
 * whole process. The locale queries and utf8_in_locale_charset answer for whatever setlocale last
 * put there, so take_character_set_from_environment has to run first if they are to follow the
 * user's locale; a program starts in "C". environment_names_utf8 looks at the variables alone and
 * does not depend on that order.
 */
#include "locale_charset.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "cp437.h"

namespace zorfe {
namespace {

bool names_utf8(const std::string& text) {
    for (const char* form : {"UTF-8", "utf8", "UTF8", "utf-8"})
        if (text.find(form) != std::string::npos) return true;
    return false;
}

}  // namespace

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset) return false;
    // "UTF-8" or "UTF8" in any case, as C libraries spell it.
    std::string upper;
    for (const char* c = codeset; *c; ++c)
        upper += *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c;
    return upper == "UTF-8" || upper == "UTF8";
}

bool environment_names_utf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset: LC_ALL="" with LANG=en_US.UTF-8 goes on to LANG.
        if (value == nullptr || *value == '\0') continue;
        return names_utf8(value);  // the first one set decides, as it does for the C library
    }
    return false;
}

bool take_character_set_from_environment() {
    if (std::setlocale(LC_CTYPE, "") != nullptr && locale_is_utf8()) return true;
    // A failed setlocale leaves the locale as it was, and this one can fail too, so the answer
    // below is taken from the locale in force.
    if (environment_names_utf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
    return locale_is_utf8();
}

bool locale_is_plain_c() {
    const std::string name = locale_name();
    return name == "C" || name == "POSIX";
}

std::string locale_name() {
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    return name ? name : "C";
}

std::string utf8_in_locale_charset(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // One character of UTF-8; a byte that begins none is one '?'.
        const Utf8Character character = utf8_character_at(utf8, i);
        i += character.length;
        char bytes[MB_LEN_MAX];
        // The C library's wide characters are Unicode code points.
        const std::size_t n =
            character.good ? std::wcrtomb(bytes, static_cast<wchar_t>(character.code_point), &state)
                           : static_cast<std::size_t>(-1);
        // Tested on one-byte results: U+0085 in ISO-8859-1 becomes the byte 0x85, and '?' goes out
        // instead.
        const bool control = n == 1 && (static_cast<unsigned char>(bytes[0]) < 0x20 ||
                                        (static_cast<unsigned char>(bytes[0]) >= 0x7F &&
                                         static_cast<unsigned char>(bytes[0]) < 0xA0));
        if (n == static_cast<std::size_t>(-1) || n == 0 || control) {
            out += '?';
            // After a failed wcrtomb the state is unspecified, so the next character has to start
            // from a fresh one.
            state = std::mbstate_t{};
        } else {
            out.append(bytes, n);
        }
    }
    return out;
}

}  // namespace zorfe
