/*
 * Expands line feeds for storage; a CR already there stays, so CR LF comes out as CR CR LF.
 */
#include "text_mode.h"

namespace zorfe {

std::string to_file_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace zorfe
