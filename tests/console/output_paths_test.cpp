// The console's quick ways of drawing (runs of plain text, fixed formats, glyphs printed
// from a table) against the plain character-by-character rules they stand for: the whole
// screen value, cursor, colours, bells and scrolls included, must come out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "console/console.h"
#include "console/quick_format.h"
#include "console/screen.h"
#include "console/script_backend.h"
#include "support/screen_rows.h"
#include "support/script_input.h"

namespace zorfe {
namespace {

using test::row_text;
using test::ScriptFromBytes;

// A screen whose cells differ from each other, so that a cell written in the wrong place
// or in the wrong colours shows.
Screen patterned_screen() {
    Screen screen;
    for (int row = 1; row <= Screen::kRows; ++row) {
        screen.place_cursor(1, row);
        for (int column = 1; column <= Screen::kColumns; ++column)
            screen.stream_putc(static_cast<uint8_t>('!' + (row * 7 + column) % 90));
    }
    screen.set_text_colour(14);
    screen.set_text_background(1);
    return screen;
}

std::string label(const Window& w, int column, int row, const std::string& text) {
    std::string out = std::to_string(w.left) + "," + std::to_string(w.top) + "," +
                      std::to_string(w.right) + "," + std::to_string(w.bottom) + " at " +
                      std::to_string(column) + "," + std::to_string(row) + " text:";
    for (char c : text) out += std::to_string(static_cast<uint8_t>(c)) + " ";
    return out;
}

TEST(ConsoleOutputPaths, WritingTextEqualsPuttingItACharacterAtATime) {
    const Window windows[] = {
        {1, 1, 80, 25},  {15, 3, 20, 5},  {5, 5, 5, 5},  {80, 25, 80, 25},
        {1, 25, 80, 25}, {10, 2, 79, 24}, {1, 1, 1, 25},
    };
    // Screen-absolute starts: inside, on each edge, and where the stream may leave the
    // cursor outside the window (left of it, right of it, above, below).
    const std::pair<int, int> starts[] = {
        {1, 1}, {40, 12}, {15, 3}, {20, 5},  {19, 5}, {80, 25}, {79, 25},
        {1, 4}, {30, 4},  {16, 1}, {16, 25}, {80, 1}, {5, 5},
    };
    std::string control_mix = "ab\rcd\ne\bf\a";
    control_mix += '\0';
    control_mix += "\t\x1B\xFF\xC9\x7F\x01 end\r\n\n\b\b\b";
    std::vector<std::string> texts = {
        "",
        "A",
        "ABCDEF",
        "ABCDEFG",
        std::string(80, '\xCD'),
        std::string(81, 'x'),
        std::string(300, '#'),
        control_mix,
        "line one\r\nline two\r\nline three\r\n",
        "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\ntail",
        std::string(2000, 'z') + "\r\n" + std::string(79, 'w') + "\a\b.",
    };
    // Runs are searched for control bytes several at a time: one at every offset of a run,
    // next to bytes just above and below them.
    for (const char byte : {'\a', '\b', '\n', '\r', '\0', '\t', '\x0E', '\x80', '\xFF'}) {
        for (std::size_t offset = 0; offset < 20; ++offset) {
            std::string text(24, '\x0E');
            text[offset] = byte;
            texts.push_back(text);
        }
    }
    for (const Window& w : windows) {
        for (const auto& [column, row] : starts) {
            for (const std::string& text : texts) {
                Screen by_run = patterned_screen();
                by_run.set_window(w.left, w.top, w.right, w.bottom);
                by_run.place_cursor(column, row);
                Screen by_character = by_run;

                by_run.console_write(text);
                for (char c : text) by_character.console_putc(static_cast<uint8_t>(c));
                ASSERT_TRUE(by_run == by_character) << label(w, column, row, text);
            }
        }
    }
}

// The UTF-8 of a row as the plain encoder gives it, trailing blanks and zeros removed.
std::string plain_row_text(const Screen& screen, int row) {
    int last = Screen::kColumns;
    while (last >= 1 && (screen.at(last, row).ch == ' ' || screen.at(last, row).ch == 0)) --last;
    std::string out;
    for (int column = 1; column <= last; ++column)
        append_utf8(out, cp437_to_unicode(screen.at(column, row).ch));
    return out;
}

TEST(ConsoleOutputPaths, ScreenTextEqualsThePlainEncodingOfEveryGlyph) {
    Screen screen;
    // Attributes with every bit set, which must not leak into the characters.
    screen.set_text_colour(0x8F);
    screen.set_text_background(7);
    screen.clear_window();
    // Every byte once, then rows that end in blanks, in zeros, in both, and a full row.
    for (int byte = 0; byte < 256; ++byte) {
        screen.place_cursor(1 + byte % 64, 1 + byte / 64);
        screen.stream_putc(static_cast<uint8_t>(byte));
    }
    screen.place_cursor(1, 8);
    screen.stream_write("\xB3 trailing blanks   ");
    screen.place_cursor(1, 9);
    for (uint8_t c : {uint8_t{'x'}, uint8_t{0}, uint8_t{' '}, uint8_t{0}}) screen.stream_putc(c);
    screen.place_cursor(1, 10);
    for (int i = 0; i < Screen::kColumns; ++i) screen.stream_putc(0xDB);
    screen.place_cursor(1, 11);
    screen.stream_write(" \x01");  // a leading blank stays; a control glyph is shown

    std::string expected;
    for (int row = 1; row <= Screen::kRows; ++row) {
        EXPECT_EQ(row_text(screen, row), plain_row_text(screen, row)) << "row " << row;
        expected += plain_row_text(screen, row) + "\n";
    }
    EXPECT_EQ(screen.to_text(), expected);
}

// Plain ASCII is encoded several cells at a time: a byte at either edge of the printable
// range, or just past it, at every place within such a group and at the row's end.
TEST(ConsoleOutputPaths, ScreenTextOfEdgeBytesAmongPlainTextAtEveryPlace) {
    for (int attr : {0x00, 0xFF, 0x20, 0x7F}) {
        for (int edge : {0x00, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF}) {
            Screen screen;
            screen.set_text_colour(attr & 0x8F);
            screen.set_text_background((attr >> 4) & 7);
            screen.clear_window();
            for (int row = 1; row <= 9; ++row) {
                const int length = row == 9 ? Screen::kColumns : 11 + row;
                for (int column = 1; column <= length; ++column) {
                    screen.move_to(column, row);
                    const bool at_edge = column == row || column == length;
                    screen.console_write(
                        std::string(1, static_cast<char>(at_edge ? edge : 'a' + column % 26)));
                }
            }
            for (int row = 1; row <= 9; ++row)
                EXPECT_EQ(row_text(screen, row), plain_row_text(screen, row))
                    << "byte " << edge << ", attribute " << attr << ", row " << row;
        }
    }
}

TEST(ConsoleOutputPaths, PrintingEqualsWritingWhatTheFormatterMakes) {
    ScriptFromBytes backend("");
    Console console(backend);
    Screen expected = console.screen();
    console.set_window(3, 2, 30, 6);
    expected.set_window(3, 2, 30, 6);

    // Fixed text, one string (whose own '%' is no conversion), escapes of '%', and real
    // conversions, one longer than the formatter's stack buffer.
    const std::string long_name(400, 'N');
    console.console_print("fixed \xC9\xCD\xBB text\r\n");
    expected.console_write(format_text("fixed \xC9\xCD\xBB text\r\n"));
    console.console_print("%s", "100%d %s sure");
    expected.console_write(format_text("%s", "100%d %s sure"));
    console.console_print("%s", "");
    expected.console_write(format_text("%s", ""));
    console.console_print("50%% off");
    expected.console_write(format_text("50%% off"));
    console.console_print("%-7s|%3d|%c", "ab", 5, 'q');
    expected.console_write(format_text("%-7s|%3d|%c", "ab", 5, 'q'));
    console.console_print("%s!", long_name.c_str());
    expected.console_write(format_text("%s!", long_name.c_str()));
    EXPECT_TRUE(console.screen() == expected);

    console.stdout_print("plain stream\n");
    expected.stream_write(format_text("plain stream\n"));
    console.stdout_print("%s", "x%sy");
    expected.stream_write(format_text("%s", "x%sy"));
    console.stdout_print("%c%c\b\b", 'a', 'b');
    expected.stream_write(format_text("%c%c\b\b", 'a', 'b'));
    EXPECT_TRUE(console.screen() == expected);
    EXPECT_EQ(console.screen().to_text(), expected.to_text());
}

// The quick formatter and the C library's on the same arguments (the quick one must leave
// them for the other).
struct Formatted {
    bool taken = false;
    std::string quick;
    std::string plain;
};

Formatted format_both(const char* format, ...) __attribute__((format(printf, 1, 2)));
Formatted format_both(const char* format, ...) {
    Formatted result;
    va_list args;
    va_start(args, format);
    char quick[256];
    std::size_t length = 0;
    result.taken = quick_format(format, args, quick, sizeof quick, length);
    if (result.taken) result.quick.assign(quick, length);
    char plain[1024];
    const int plain_length = std::vsnprintf(plain, sizeof plain, format, args);
    va_end(args);
    // What did not fit is cut off: only the declined cases are that long.
    if (plain_length >= 0)
        result.plain.assign(plain,
                            std::min(static_cast<std::size_t>(plain_length), sizeof plain - 1));
    return result;
}

TEST(ConsoleOutputPaths, QuickFormattingGivesTheLibrarysBytesOrDeclines) {
    const std::string long_text(300, 'L');
    const Formatted taken[] = {
        format_both("no conversion"),
        format_both("%d|%d|%d|%d|%i", 0, -1, INT_MIN, INT_MAX, 7),
        format_both("[%5d|%-5d|%2d|%-1d]", 42, -42, 12345, -9),
        format_both("%*s|%*s|%-*s|", 6, "", -4, "ab", 6, "abc"),
        format_both("%-7s|%7s|%-7s", "BRAVO", "CHARLIE", "LONGERNAME"),
        format_both("%c%c\b\b|%3c|%-3c|", 'a', 'b', 'x', 'y'),
        format_both("[%c]%s", 'A', "ALPHA"),
        format_both("     %7s: %d\n\r", "DELTA", 15),
        format_both("100%% of %s%%", "it"),
        format_both("%c", 0),
        format_both("\xC9%s\xBB\r\n", "\xCD\xCD"),
        format_both("%*d|%-*d|", 8, -120, -8, 120),
    };
    for (const Formatted& f : taken) {
        EXPECT_TRUE(f.taken) << f.plain;
        EXPECT_EQ(f.quick, f.plain);
    }
    const Formatted declined[] = {
        format_both("%05d", 42),     format_both("%.2s", "abc"),
        format_both("%ld", 5L),      format_both("%x", 255u),
        format_both("%+d", 5),       format_both("% d", 5),
        format_both("%u", 5u),       format_both("%s!", long_text.c_str()),
        format_both("%*d", 5000, 1),
    };
    for (const Formatted& f : declined) EXPECT_FALSE(f.taken) << f.plain;
}

}  // namespace
}  // namespace zorfe
