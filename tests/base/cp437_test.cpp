// Code page 437 both ways over all 256 bytes: each byte's glyph, its UTF-8 as printed and
// decoded again, the byte that a typed glyph gives back, and the ASCII stand-in where
// Unicode is not available.
#include "base/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zorfe {
namespace {

bool control_range(int byte) { return byte < 0x20 || byte == 0x7F; }

TEST(Cp437, EveryByteHasOneGlyphThatReadsBack) {
    std::set<char32_t> glyphs;
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        const auto byte = static_cast<uint8_t>(value);
        const char32_t glyph = cp437_to_unicode(byte);
        // No glyph is a control character; printable ASCII shows as itself, and the
        // control range as symbols from beyond ASCII.
        EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0));
        if (value != 0) {
            EXPECT_TRUE(glyphs.insert(glyph).second) << "glyph shared";
        }
        if (value >= 0x20 && value < 0x7F) {
            EXPECT_EQ(glyph, static_cast<char32_t>(value));
        }
        if (value > 0 && control_range(value)) {
            EXPECT_GE(glyph, 0xA0u);
        }

        // Typed or stored, a glyph gives back its byte; the glyphs of the control range
        // are no character that can be typed or stored, and the zero byte's blank is the
        // blank's.
        EXPECT_EQ(unicode_to_cp437(glyph), value == 0 ? 0x20 : control_range(value) ? -1 : value);

        // The glyph's UTF-8 as a screen row prints it, and read back.
        std::string utf8;
        append_utf8(utf8, glyph);
        char word[sizeof(Cp437Utf8) + 1] = {};
        char* end = copy_cp437_utf8(byte, word);
        EXPECT_EQ(std::string(word, static_cast<std::size_t>(end - word)), utf8);
        EXPECT_LE(utf8.size(), kMaxCp437Utf8);
        const Utf8Character read = utf8_character_at(utf8, 0);
        EXPECT_TRUE(read.good);
        EXPECT_EQ(read.code_point, glyph);
        EXPECT_EQ(read.length, utf8.size());

        const char plain = cp437_to_ascii(byte);
        EXPECT_TRUE(plain >= 0x20 && plain < 0x7F) << static_cast<int>(plain);
        if (value >= 0x20 && value < 0x7F) {
            EXPECT_EQ(plain, static_cast<char>(value));
        }
    }
}

// Bytes from each part of the set, so that a table shifted or two entries swapped show.
TEST(Cp437, GlyphsAndStandInsOfEachPartOfTheSet) {
    struct Case {
        uint8_t byte;
        char32_t glyph;
        char plain;
    };
    const Case cases[] = {
        {0x00, U' ', ' '},      {0x01, U'\u263A', '?'}, {0x0D, U'\u266A', '?'},
        {0x1F, U'\u25BC', '?'}, {0x7F, U'\u2302', '?'}, {0x80, U'\u00C7', '?'},
        {0x94, U'\u00F6', '?'}, {0x9B, U'\u00A2', '?'}, {0x9F, U'\u0192', '?'},
        {0xA0, U'\u00E1', '?'}, {0xAF, U'\u00BB', '?'}, {0xB0, U'\u2591', ':'},
        {0xB2, U'\u2593', '#'}, {0xB3, U'\u2502', '|'}, {0xBA, U'\u2551', '|'},
        {0xBB, U'\u2557', '+'}, {0xBC, U'\u255D', '+'}, {0xC4, U'\u2500', '-'},
        {0xC8, U'\u255A', '+'}, {0xC9, U'\u2554', '+'}, {0xCD, U'\u2550', '-'},
        {0xDA, U'\u250C', '+'}, {0xDB, U'\u2588', '#'}, {0xDF, U'\u2580', '#'},
        {0xE0, U'\u03B1', '?'}, {0xE1, U'\u00DF', '?'}, {0xF1, U'\u00B1', '?'},
        {0xFE, U'\u25A0', '?'}, {0xFF, U'\u00A0', ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(cp437_to_unicode(c.byte), c.glyph);
        EXPECT_EQ(cp437_to_ascii(c.byte), c.plain);
    }
}

// Code points that no byte of the set shows: the control ranges, and characters outside.
TEST(Cp437, CodePointsOutsideTheSetHaveNoByte) {
    for (const char32_t code_point : {U'\0', U'\x1F', U'\x7F', U'\u0080', U'\u009F', U'\u00A4',
                                      U'\u0159', U'\u2603', U'\uFFFD', U'\U0010FFFF'}) {
        EXPECT_EQ(unicode_to_cp437(code_point), -1) << static_cast<unsigned>(code_point);
    }
}

}  // namespace
}  // namespace zorfe
