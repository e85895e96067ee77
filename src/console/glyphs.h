// How each code page 437 character is shown on a given terminal: as Unicode in a UTF-8
// locale; otherwise in the locale's own set where it has the character, through the
// terminal's line-drawing set for the box drawing where terminfo offers one, the full
// block as a reversed blank, and a plain ASCII stand-in for the rest.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zorfe {

struct Glyph {
    std::string bytes;           // what the terminal is sent for the character
    char32_t wide = U' ';        // what curses is given (with line_drawing: the set's letter)
    bool line_drawing = false;   // sent inside the terminal's line-drawing set
    bool reverse_blank = false;  // a full block: a blank in reverse video
};

struct GlyphSet {
    std::array<Glyph, 256> glyphs;
    std::string enter_line_drawing;   // smacs
    std::string exit_line_drawing;    // rmacs
    std::string enable_line_drawing;  // enacs, sent once before the set is used

    const Glyph& operator[](uint8_t byte) const { return glyphs[byte]; }

    // UTF-8: every character as its Unicode glyph.
    static GlyphSet unicode();
    // Without UTF-8: the locale's characters (through the C library), the terminal's
    // line-drawing set given as terminfo's acsc pairs and its switching strings (empty
    // when it has none), reversed blanks and ASCII stand-ins.
    static GlyphSet legacy(const std::string& acsc, const std::string& enter,
                           const std::string& exit, const std::string& enable);
};

// The VT100 line-drawing letter that draws the code page 437 character, 0 when none.
char line_drawing_letter(uint8_t byte);

}  // namespace zorfe
