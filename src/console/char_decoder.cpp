/*
 * Turns input bytes into screen codes, keeping an open UTF-8 sequence in the decoder between
 * calls. ASCII and single-byte sets give a code at once, while a UTF-8 lead byte only sets
 * needed_, and later feeds count it down to zero. An input that stops midway stays held until
 * flush.
 */
#include "char_decoder.h"

#include <langinfo.h>

#include <cwchar>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "base/locale_charset.h"
#include "keys.h"

namespace zorfe {
namespace {

int to_cp437(char32_t code_point) {
    const int byte = unicode_to_cp437(code_point);
    return byte < 0 ? key::unstorable_letter(code_point) : byte;
}

// Unchecked: codes has two places, and one feed fills both at most, one for a cut sequence and one
// from feed_start.
void add(CharacterDecoder::Decoded& out, int code) {
    out.codes[static_cast<std::size_t>(out.count++)] = code;
}

}  // namespace

CharacterDecoder CharacterDecoder::utf8() { return CharacterDecoder(); }

CharacterDecoder CharacterDecoder::from_locale() {
    CharacterDecoder decoder;
    if (locale_is_utf8() || locale_is_plain_c()) return decoder;
    decoder.utf8_ = false;
    // Filled once here, so a later change of locale does not reach this decoder.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        // The C library's wide characters are Unicode code points.
        const std::wint_t wide = MB_CUR_MAX == 1 ? std::btowc(byte) : WEOF;
        decoder.high_[static_cast<std::size_t>(byte - 0x80)] =
            wide == WEOF ? key::not_a_character(static_cast<uint8_t>(byte))
                         : to_cp437(static_cast<char32_t>(wide));
    }
    return decoder;
}

void CharacterDecoder::feed_start(uint8_t byte, Decoded& out) {
    if (byte < 0x80) {
        add(out, byte);
    } else if (!utf8_) {
        add(out, high_[static_cast<std::size_t>(byte - 0x80)]);
    } else if (const std::size_t length = utf8_sequence_length(byte); length > 1) {
        lead_ = byte;
        length_ = length;
        code_point_ = utf8_lead_bits(byte, length);
        needed_ = static_cast<int>(length) - 1;
    } else {
        add(out, key::not_a_character(byte));  // a stray continuation byte, or never valid
    }
}

CharacterDecoder::Decoded CharacterDecoder::feed(uint8_t byte) {
    Decoded out;
    if (needed_ == 0) {
        feed_start(byte, out);
        return out;
    }
    if ((byte & 0xC0) != 0x80) {
        // Cleared first, as feed_start sets needed_ only for a lead byte: C3 then 41 gives C3's
        // unstorable code, then 41, with nothing left open.
        needed_ = 0;
        add(out, key::not_a_character(lead_));
        feed_start(byte, out);
        return out;
    }
    // Six bits per byte: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    code_point_ = (code_point_ << 6) | (byte & 0x3F);
    if (--needed_ > 0) return out;
    add(out, utf8_well_formed(code_point_, length_) ? to_cp437(code_point_)
                                                    : key::not_a_character(lead_));
    return out;
}

CharacterDecoder::Decoded CharacterDecoder::flush() {
    Decoded out;
    if (needed_ > 0) add(out, key::not_a_character(lead_));
    needed_ = 0;
    return out;
}

}  // namespace zorfe
