// Typed characters to code page 437, the character set of the screen and the round file:
// the bytes of the terminal's encoding (UTF-8, or a single-byte locale such as
// ISO-8859-1) are put together into characters, and each character becomes the one byte
// that shows it, or an unstorable code (keys.h) naming the character, or the byte that is
// none. Pure: it is fed bytes at or above 0x80 (and whatever follows them while a
// character is unfinished).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorfe {

class CharacterDecoder {
public:
    // UTF-8, whatever the locale says (script input).
    static CharacterDecoder utf8();
    // The character set of the current LC_CTYPE locale: UTF-8, or a single-byte set read
    // from the C library; any other multi-byte set holds nothing beyond ASCII for us. The C
    // and POSIX locales, whose set is ASCII alone, read UTF-8 (as current language
    // runtimes take them): over SSH they often stand for a UTF-8 terminal.
    static CharacterDecoder from_locale();

    // At most two results per byte: a character cut short by a byte that cannot continue
    // it is unstorable, and that byte then counts by itself.
    struct Decoded {
        std::array<int, 2> codes{};  // 0..255 code page 437, or an unstorable code
        int count = 0;
    };

    // True when the byte must go through the decoder (it is not plain ASCII, or a
    // character is unfinished).
    bool wants(uint8_t byte) const { return byte >= 0x80 || needed_ > 0; }
    // True while a character's bytes are still to come.
    bool unfinished() const { return needed_ > 0; }
    Decoded feed(uint8_t byte);
    // The input paused or ended in the middle of a character: what was held is unstorable.
    Decoded flush();

private:
    CharacterDecoder() = default;
    void feed_start(uint8_t byte, Decoded& out);

    bool utf8_ = true;
    std::array<int, 128> high_{};  // single-byte sets: 0x80..0xFF as decoded
    char32_t code_point_ = 0;
    uint8_t lead_ = 0;        // the first byte of the character being put together
    int needed_ = 0;          // continuation bytes still to come
    std::size_t length_ = 0;  // the bytes of the whole sequence
};

}  // namespace zorfe
