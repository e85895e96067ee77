// What a terminal outside UTF-8 is sent for each of the 256 bytes: the locale's own
// character where its set holds the glyph, the terminal's line drawing for the frame where
// terminfo offers it, a reversed blank for the full block, and a printable ASCII stand-in
// for every byte the set cannot hold; never a control byte.
#include "console/glyphs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "support/test_locale.h"

namespace zorfe {
namespace {

// xterm's line-drawing pairs, as terminfo's acsc gives them (each letter drawn by
// itself; no 'h'), and its switching strings.
constexpr std::string_view kAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr const char* kEnter = "\x1b(0";
constexpr const char* kExit = "\x1b(B";

bool printable_ascii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

// Checks every byte's glyph; `holds` says which code points the locale's set has.
void expect_glyphs(const GlyphSet& set, bool line_drawing, bool (*holds)(char32_t)) {
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        const auto byte = static_cast<uint8_t>(value);
        const Glyph& glyph = set[byte];
        ASSERT_EQ(glyph.bytes.size(), 1u);
        const auto sent = static_cast<unsigned char>(glyph.bytes[0]);
        const char32_t code_point = cp437_to_unicode(byte);
        if (printable_ascii(byte)) {
            EXPECT_EQ(sent, byte);
            EXPECT_FALSE(glyph.line_drawing || glyph.reverse_blank);
        } else if (line_drawing && line_drawing_letter(byte) != 0 &&
                   kAcsc.find(line_drawing_letter(byte)) != std::string_view::npos) {
            EXPECT_TRUE(glyph.line_drawing);
            EXPECT_EQ(sent, static_cast<unsigned char>(line_drawing_letter(byte)));
        } else if (byte == 0xDB) {
            EXPECT_TRUE(glyph.reverse_blank);
            EXPECT_EQ(sent, ' ');
        } else if (byte >= 0x80 && holds(code_point)) {
            // The locale's own character: Latin-1 bytes are their code points.
            EXPECT_EQ(static_cast<char32_t>(sent), code_point);
            EXPECT_FALSE(glyph.line_drawing);
        } else {
            EXPECT_EQ(sent, static_cast<unsigned char>(cp437_to_ascii(byte)));
            EXPECT_FALSE(glyph.line_drawing || glyph.reverse_blank);
        }
        // Whatever it is, it is no control byte of the terminal.
        EXPECT_TRUE(printable_ascii(sent) || sent >= 0xA0) << static_cast<int>(sent);
    }
}

bool plain_c_holds(char32_t) { return false; }
bool latin1_holds(char32_t code_point) { return code_point >= 0xA0 && code_point <= 0xFF; }

TEST(Glyphs, EveryByteOnATerminalOfThePlainCLocale) {
    std::setlocale(LC_CTYPE, "C");
    expect_glyphs(GlyphSet::legacy("", "", "", ""), false, plain_c_holds);
    expect_glyphs(GlyphSet::legacy(std::string(kAcsc), kEnter, kExit, ""), true, plain_c_holds);
    // Pairs without the strings that switch to the set cannot be used.
    expect_glyphs(GlyphSet::legacy(std::string(kAcsc), "", "", ""), false, plain_c_holds);
}

TEST(Glyphs, EveryByteOnALatin1Terminal) {
    std::string why;
    const std::optional<test::TestLocale> latin1 = test::latin1_locale(why);
    if (!latin1) GTEST_SKIP() << why;
    if (!latin1->locpath.empty()) setenv("LOCPATH", latin1->locpath.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_CTYPE, test::kLatin1Locale), nullptr);
    expect_glyphs(GlyphSet::legacy("", "", "", ""), false, latin1_holds);
    expect_glyphs(GlyphSet::legacy(std::string(kAcsc), kEnter, kExit, ""), true, latin1_holds);
    std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace zorfe
