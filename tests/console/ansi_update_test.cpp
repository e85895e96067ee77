// Our own terminal update, read back through libvterm: whatever the screens before and
// after, the terminal ends up showing the model cell for cell (glyph, colours, blink) with
// its cursor where the model has it; and the small changes of the frag entry cost the few
// bytes they should.
#include "console/ansi_update.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "base/cp437.h"

namespace zorfe {
namespace {

constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

class Terminal {
public:
    Terminal() : vt_(vterm_new(Screen::kRows, Screen::kColumns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~Terminal() { vterm_free(vt_); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void write(const std::string& bytes) {
        vterm_input_write(vt_, bytes.data(), bytes.size());
        vterm_screen_flush_damage(screen_);
    }

    // What differs from the model, as text for the failure message; empty when nothing.
    std::string differences(const Screen& model) const {
        std::string out;
        for (int row = 1; row <= Screen::kRows; ++row) {
            for (int column = 1; column <= Screen::kColumns; ++column) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
                const Cell& want = model.at(column, row);
                const char32_t ch = cell.chars[0] == 0 ? U' ' : cell.chars[0];
                const int fg = want.attr & 0x0F;
                const bool fg_ok = VTERM_COLOR_IS_INDEXED(&cell.fg) &&
                                   cell.fg.indexed.idx == kAnsiOfPc[fg & 7] + (fg & 8);
                const bool bg_ok = VTERM_COLOR_IS_INDEXED(&cell.bg) &&
                                   cell.bg.indexed.idx == kAnsiOfPc[(want.attr >> 4) & 7];
                const bool blink_ok = (cell.attrs.blink != 0) == ((want.attr & 0x80) != 0);
                if (ch != cp437_to_unicode(want.ch) || !fg_ok || !bg_ok || !blink_ok ||
                    cell.attrs.bold) {
                    out += "cell " + std::to_string(column) + "," + std::to_string(row) + " ";
                    if (out.size() > 400) return out;
                }
            }
        }
        VTermPos cursor{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
        if (cursor.row + 1 != model.cursor_row() || cursor.col + 1 != model.cursor_column())
            out += "cursor";
        return out;
    }

private:
    VTerm* vt_;
    VTermScreen* screen_;
};

// A screen changed at random: text of every kind in every colour, blinking or not, up to
// the last column, with the cursor left somewhere.
void scribble(Screen& screen, std::mt19937& random, int writes) {
    std::uniform_int_distribution<int> column(1, 80), row(1, 24), colour(0, 255), byte(1, 255),
        length(1, 12);
    for (int i = 0; i < writes; ++i) {
        screen.move_to(column(random), row(random));
        screen.set_text_colour(colour(random) & 0x8F);
        screen.set_text_background(colour(random) & 7);
        const int n = length(random);
        for (int k = 0; k < n; ++k) {
            const auto ch = static_cast<uint8_t>(byte(random));
            // Control bytes move the cursor in the model; these tests want glyphs.
            screen.console_putc(ch < 32 ? static_cast<uint8_t>(ch + 64) : ch);
        }
    }
    screen.move_to(column(random), row(random));
}

TEST(AnsiUpdate, TheTerminalShowsTheModelAfterEveryUpdate) {
    for (const bool erase : {true, false}) {
        std::mt19937 random(erase ? 1 : 2);
        AnsiTerminal kind;
        kind.erase_paints_background = erase;
        AnsiUpdate update(kind);
        Terminal terminal;
        Screen screen;
        for (int step = 0; step < 200; ++step) {
            scribble(screen, random, step % 10 == 0 ? 60 : 1 + step % 4);
            if (step % 50 == 25) {
                update.forget();  // as after a resize: everything again, from scratch
            }
            if (step % 5 == 1) {
                // The last column: the terminal holds its cursor there in a state of its own.
                const int row = 1 + step % 24;
                screen.move_to(80, row);
                screen.set_text_colour(step % 16);
                screen.console_write("Z");
                screen.move_to(72 + step % 9, row);
            }
            if (step % 7 == 3) {
                screen.move_to(5, 5);
                screen.set_text_colour(7);
                screen.set_text_background(0);
                screen.clear_to_line_end();
            }
            terminal.write(update.render(screen));
            ASSERT_EQ(terminal.differences(screen), "") << "step " << step << " erase " << erase;
        }
    }
}

// After a resize or a notice the terminal holds anything, its cursor anywhere, and its
// pen in any colours: a repaint assumes none of it, whether or not an erase paints the
// background colour.
TEST(AnsiUpdate, ARepaintAssumesNothingAboutTheTerminal) {
    for (const bool erase : {true, false}) {
        AnsiTerminal kind;
        kind.erase_paints_background = erase;
        AnsiUpdate update(kind);
        Terminal terminal;
        Screen screen;
        screen.set_text_colour(8);
        screen.console_write("\xC9\xCD\xCD\xBB");
        screen.move_to(3, 2);
        screen.set_text_colour(12 + 128);
        screen.console_write("title");
        screen.move_to(20, 24);
        terminal.write(update.render(screen));
        terminal.write("\x1b[2;19Hzorfe needs a terminal\x1b[44m\x1b[K\x1b[1;5m\x1b[25;70H");
        update.forget();
        terminal.write(update.render(screen));
        EXPECT_EQ(terminal.differences(screen), "") << erase;
    }
}

TEST(AnsiUpdate, SmallChangesCostFewBytes) {
    AnsiUpdate update(AnsiTerminal{});
    Screen screen;
    screen.move_to(10, 7);
    screen.set_text_colour(7);
    screen.console_write("|");
    screen.move_to(11, 7);
    update.render(screen);

    EXPECT_EQ(update.render(screen), "");  // nothing changed, nothing sent

    screen.set_text_colour(0);
    screen.console_write("4");  // a digit echoed black on black where the cursor is
    EXPECT_EQ(update.render(screen), "\x1b[30m4");

    screen.move_to(11, 7);
    screen.set_text_colour(7);
    screen.console_write(" ");  // taken back: the cursor steps back, not addressed
    screen.move_to(11, 7);
    EXPECT_EQ(update.render(screen), "\b\x1b[37m \b");

    screen.move_to(3, 9);
    screen.set_text_colour(130);  // blinking green, far away: addressed
    screen.console_write("ab");
    screen.move_to(11, 7);
    EXPECT_EQ(update.render(screen), "\x1b[9;3H\x1b[5;32mab\x1b[7;11H");
}

// The erase stops at column 80: to the end of the line where that is column 80, no
// further on a wider terminal, which keeps its own background beyond.
TEST(AnsiUpdate, ARowThatEndsBlankIsErasedToColumn80NotWrittenOut) {
    for (const auto& [columns, erase] : {std::pair{80, "\x1b[K"}, {100, "\x1b[51X"}}) {
        AnsiUpdate update(AnsiTerminal{});
        update.set_terminal_size(25, columns);
        Screen screen;
        screen.move_to(30, 24);
        screen.stream_write("Backspace to make changes, ENTER to save");
        update.render(screen);
        screen.move_to(30, 24);
        screen.clear_to_line_end();
        screen.move_to(1, 1);
        EXPECT_EQ(update.render(screen), std::string("\x1b[40D") + erase + "\x1b[H") << columns;
    }
}

// Where the output would depend on where the terminal puts its cursor after the last
// column: held there (xterm, libvterm) or moved on at once (what `ansi` says). Reads the
// bytes as a terminal of exactly 80 x 25 with automatic margins would, starting at an
// addressed position (or, for `from_row_unknown`, at column 1 of a row not known); empty
// when nothing depends on it, else what does.
std::string wrap_dependence(const std::string& bytes, bool from_row_unknown = false) {
    int column = 1, row = from_row_unknown ? 0 : 1;
    bool margins = true;
    bool unsure = false;  // column 80 written with the margins on: the cursor's place unknown
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::string at = " at byte " + std::to_string(i);
        if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
            const std::string params = bytes.substr(i + 2, end - i - 2);
            const char final = bytes[end];
            i = end + 1;
            if (final == 'm' || final == 'J') continue;
            if (params == "?7" && (final == 'l' || final == 'h')) {
                margins = final == 'h';
                continue;
            }
            if (final == 'H') {
                const std::size_t semi = params.find(';');
                row = params.empty() ? 1 : std::stoi(params.substr(0, semi));
                column = semi == std::string::npos ? 1 : std::stoi(params.substr(semi + 1));
                unsure = false;
                continue;
            }
            if (unsure) return std::string("ESC [ ") + params + final + " after column 80" + at;
            const int n = params.empty() ? 1 : std::stoi(params);
            if (final == 'C') column += n;
            if (final == 'D') column -= n;
            if (final == 'B' && row > 0) row += n;
            continue;
        }
        if (c == 0x1b) {  // a character set switch
            i += 3;
            continue;
        }
        if (c < 0x20) {
            if (unsure) return "control " + std::to_string(c) + " after column 80" + at;
            if (c == '\b') --column;
            if (c == '\r') column = 1;
            if (c == '\n' && row > 0) ++row;
            ++i;
            continue;
        }
        if (unsure) return "a character after column 80" + at;
        if (column == 80 && margins && row == 25) return "the last cell, margins on" + at;
        if (column == 80 && margins)
            unsure = true;
        else if (column < 80)
            ++column;
        for (++i; i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;) ++i;
    }
    return {};
}

TEST(AnsiUpdate, NothingDependsOnWhereTheCursorGoesAfterTheLastColumn) {
    struct Way {
        const char* name;
        LastColumn last;
    };
    const Way ways[] = {
        {"margins off", {true, "\x1b[?7l", "\x1b[?7h", "\x1b[@", "\b"}},
        {"inserted blank", {true, "", "", "\x1b[@", "\b"}},
        {"neither", {true, "", "", "", "\b"}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        AnsiTerminal kind;
        kind.last_column = way.last;
        AnsiUpdate update(kind);
        Terminal terminal;
        Screen screen;
        std::mt19937 random(7);
        for (int step = 0; step < 100; ++step) {
            scribble(screen, random, step % 10 == 0 ? 60 : 1 + step % 4);
            // The last column; the last row's cell only changes colour (writing a character
            // there scrolls the console's window), blinking on every other step, which no
            // erase draws: the bottom-right cell itself is then written.
            screen.move_to(80, 1 + step % 24);
            screen.set_text_colour(step % 16);
            screen.console_putc('Z');
            screen.set_window(76, 25, 80, 25);
            screen.set_text_colour(step % 2 == 0 ? 7 : 7 + 128);
            screen.set_text_background(step % 8);
            screen.clear_window();
            screen.set_window(1, 1, 80, 25);
            screen.move_to(1 + step % 80, 1 + step % 24);
            const std::string bytes = update.render(screen);
            ASSERT_EQ(wrap_dependence(bytes), "") << "step " << step;
            terminal.write(bytes);
            const bool corner_unwritten = std::string(way.name) == "neither";
            if (!corner_unwritten) {
                ASSERT_EQ(terminal.differences(screen), "") << "step " << step;
            }
            // A change in the last column alone, then the cursor to its left on that row.
            screen.move_to(80, 1 + step % 24);
            screen.console_putc(static_cast<uint8_t>('a' + step % 26));
            screen.move_to(1 + step % 79, 1 + step % 24);
            const std::string edge = update.render(screen);
            ASSERT_EQ(wrap_dependence(edge), "") << "step " << step;
            terminal.write(edge);
            if (!corner_unwritten) {
                ASSERT_EQ(terminal.differences(screen), "") << "step " << step;
            }
        }
        EXPECT_EQ(wrap_dependence(update.lines(screen, 25), true), "");
    }
}

// Outside the 80 x 25 screen the terminal keeps its own background, also where an erase
// paints the current one (xterm's bce).
TEST(AnsiUpdate, ARepaintLeavesTheTerminalsOwnBackgroundOutsideTheScreen) {
    AnsiUpdate update(AnsiTerminal{});
    update.set_terminal_size(30, 100);
    Screen screen;
    screen.console_write("x");
    const std::string bytes = update.render(screen);
    VTerm* vt = vterm_new(30, 100);
    vterm_set_utf8(vt, 1);
    VTermScreen* vts = vterm_obtain_screen(vt);
    vterm_screen_reset(vts, 1);
    vterm_input_write(vt, bytes.data(), bytes.size());
    for (const auto& [column, row] : {std::pair{81, 1}, {100, 25}, {1, 26}, {100, 30}}) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(vts, VTermPos{row - 1, column - 1}, &cell);
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) << column << "," << row;
    }
    VTermScreenCell inside{};
    vterm_screen_get_cell(vts, VTermPos{24, 79}, &inside);
    EXPECT_TRUE(VTERM_COLOR_IS_INDEXED(&inside.bg) && inside.bg.indexed.idx == 0);
    vterm_free(vt);
}

TEST(AnsiUpdate, ResetGivesTheTerminalItsNormalAttributes) {
    AnsiUpdate update(AnsiTerminal{});
    Screen screen;
    screen.set_text_colour(140);
    screen.console_write("x");
    update.render(screen);
    EXPECT_EQ(update.reset(), "\x1b[m");
}

}  // namespace
}  // namespace zorfe
