/*
 * Builds a message's quoted form of an item: at most 24 source bytes, escaped after the cut, with
 * dots inside the quotes when shortened.
 */
#include "shown_bytes.h"

#include "base/shown_text.h"

namespace zorfe {

std::string shown_bytes(std::string_view item, char quote) {
    constexpr std::size_t kLongest = 24;
    std::string out(1, quote);
    append_shown(out, item.substr(0, kLongest), ShownAs::ascii, quote);
    if (item.size() > kLongest) out += "...";
    out += quote;
    return out;
}

}  // namespace zorfe
