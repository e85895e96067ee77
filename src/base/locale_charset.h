// The character set of the locale that the environment names (LC_ALL, LC_CTYPE, LANG), for
// what the terminal shows and sends: taking it over, asking what it is, and writing UTF-8
// text in it. Numbers keep their plain formatting: only LC_CTYPE is ever set.
#pragma once

#include <string>
#include <string_view>

namespace zorfe {

// Sets LC_CTYPE from the environment. A locale that names UTF-8 but is not installed here
// (common over SSH) still means UTF-8. True when the character set is UTF-8.
bool take_character_set_from_environment();

// Whether the environment names a UTF-8 locale (the first of LC_ALL, LC_CTYPE, LANG that
// is set): what take_character_set_from_environment() would find, told without loading
// the locale's data.
bool environment_names_utf8();

// Whether the current LC_CTYPE's character set is UTF-8.
bool locale_is_utf8();

// The C or POSIX locale, whose character set is ASCII alone.
bool locale_is_plain_c();

// The current LC_CTYPE locale's name, for messages ("C", "en_US.ISO-8859-1").
std::string locale_name();

// UTF-8 text in the current locale's character set: a character the set lacks (or that
// would be a control character there) as '?'; ASCII as it is.
std::string utf8_in_locale_charset(std::string_view utf8);

}  // namespace zorfe
