#include "glyphs.h"

#include <climits>
#include <cwchar>

#include "base/cp437.h"

namespace zorfe {

// Double and mixed lines fold into the single-line letter: 0xDA, 0xC9, 0xD5 and 0xD6 are all upper
// left corners and give 'l'.
char line_drawing_letter(uint8_t byte) {
    // clang-format off
    switch (byte) {
        case 0xDA: case 0xC9: case 0xD5: case 0xD6: return 'l';
        case 0xBF: case 0xBB: case 0xB8: case 0xB7: return 'k';
        case 0xC0: case 0xC8: case 0xD4: case 0xD3: return 'm';
        case 0xD9: case 0xBC: case 0xBE: case 0xBD: return 'j';
        case 0xC4: case 0xCD: return 'q';
        case 0xB3: case 0xBA: return 'x';
        case 0xC5: case 0xCE: case 0xD7: case 0xD8: return 'n';
        case 0xC3: case 0xCC: case 0xC6: case 0xC7: return 't';
        case 0xB4: case 0xB9: case 0xB5: case 0xB6: return 'u';
        case 0xC1: case 0xCA: case 0xCF: case 0xD0: return 'v';
        case 0xC2: case 0xCB: case 0xD1: case 0xD2: return 'w';
        case 0xB0: return 'h';
        case 0xB1: case 0xB2: return 'a';
        case 0xF8: return 'f';
        case 0xF1: return 'g';
        case 0xF3: return 'y';
        case 0xF2: return 'z';
        case 0xE3: return '{';
        case 0x9C: return '}';
        case 0xFE: case 0xF9: case 0xFA: return '~';
        default: return 0;
    }
    // clang-format on
}

GlyphSet GlyphSet::unicode() {
    GlyphSet set;
    for (int byte = 0; byte < 256; ++byte) {
        Glyph& glyph = set.glyphs[static_cast<std::size_t>(byte)];
        glyph.wide = cp437_to_unicode(static_cast<uint8_t>(byte));
        append_utf8(glyph.bytes, glyph.wide);
    }
    return set;
}

GlyphSet GlyphSet::legacy(const std::string& acsc, const std::string& enter,
                          const std::string& exit, const std::string& enable) {
    GlyphSet set;
    // Without both strings the set could not be entered and left again; drawn_by then stays all
    // zero and no glyph is marked line_drawing.
    const bool switchable = !enter.empty() && !exit.empty();
    if (switchable) {
        set.enter_line_drawing = enter;
        set.exit_line_drawing = exit;
        set.enable_line_drawing = enable;
    }
    // acsc pairs a VT100 letter with the byte that draws it on this terminal.
    std::array<char, 128> drawn_by{};
    // An odd last letter without a partner is ignored, and of a letter given twice the later pair
    // wins.
    for (std::size_t i = 0; switchable && i + 1 < acsc.size(); i += 2)
        if (static_cast<unsigned char>(acsc[i]) < 128)
            drawn_by[static_cast<unsigned char>(acsc[i])] = acsc[i + 1];

    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<uint8_t>(value);
        Glyph& glyph = set.glyphs[byte];
        const char32_t code_point = cp437_to_unicode(byte);
        if (byte >= 0x20 && byte < 0x7F) {
            glyph.bytes.assign(1, static_cast<char>(byte));
            glyph.wide = byte;
            continue;
        }
        const char letter = line_drawing_letter(byte);
        // With the acsc pair "qD", byte 0xC4 gets bytes "D" but keeps wide 'q'.
        if (letter != 0 && drawn_by[static_cast<unsigned char>(letter)] != 0) {
            glyph.line_drawing = true;
            glyph.bytes.assign(1, drawn_by[static_cast<unsigned char>(letter)]);
            glyph.wide = static_cast<unsigned char>(letter);
            continue;
        }
        // Tested before the locale's set, so the full block is a reversed blank even where the
        // locale has one; wide keeps its default blank.
        if (byte == 0xDB) {
            glyph.reverse_blank = true;
            glyph.bytes = " ";
            continue;
        }
        char text[MB_LEN_MAX];
        std::mbstate_t state{};
        const std::size_t length =
            byte >= 0x80 ? std::wcrtomb(text, static_cast<wchar_t>(code_point), &state)
                         : static_cast<std::size_t>(-1);
        if (length != static_cast<std::size_t>(-1) && length > 0) {
            glyph.bytes.assign(text, length);
            glyph.wide = code_point;
            continue;
        }
        glyph.bytes.assign(1, cp437_to_ascii(byte));
        glyph.wide = static_cast<unsigned char>(glyph.bytes[0]);
    }
    return set;
}

}  // namespace zorfe
