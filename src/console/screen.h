// The 80 x 25 PC text screen as a plain value: cells, cursor, console window and the
// current attribute. It implements the text console's rules (window clipping, wrapping,
// scrolling, control bytes, attribute arithmetic) and knows nothing about terminals, so
// tests can build one, act on it and compare cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorfe {

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 7;  // foreground bits 0-3, background 4-6, blink 7
    bool operator==(const Cell&) const = default;
};

struct Window {
    int left = 1, top = 1, right = 80, bottom = 25;
    bool operator==(const Window&) const = default;
};

// The whole screen as a window, as it is at the start.
inline constexpr Window kWholeScreen{};

class Screen {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    // Console operations: window-relative positions, current attribute.
    void set_window(int left, int top, int right, int bottom);
    void clear_window();
    void move_to(int column, int row);
    void set_text_colour(int colour);
    void set_text_background(int colour);
    void console_putc(uint8_t c);
    void console_write(std::string_view text);
    void clear_to_line_end();

    // The standard output stream landing on the screen: same cursor, keeps each cell's
    // colours, ignores the window; CR to column 1, LF as CR LF, scrolls the whole screen.
    void stream_putc(uint8_t c);
    void stream_write(std::string_view text);
    // Where the stream writes next, screen-absolute (the line editor's way back over what
    // it echoed).
    void place_cursor(int column, int row);
    // Copies every cell of `from`, leaving cursor, window and colours as they are.
    void restore_cells(const Screen& from) { cells_ = from.cells_; }

    // Screen-absolute, 1-based.
    const Cell& at(int column, int row) const { return cells_[index(column, row)]; }
    int cursor_column() const { return cursor_column_; }
    int cursor_row() const { return cursor_row_; }
    const Window& window() const { return window_; }
    uint8_t attribute() const { return attribute_; }
    unsigned bells() const { return bells_; }
    // How often the stream has scrolled the whole screen (positions saved before then
    // stand that many rows higher now).
    unsigned stream_scrolls() const { return stream_scrolls_; }

    // How many rows from the top hold anything but blanks on black: below them the screen
    // says nothing.
    int rows_in_use() const;

    // The screen as a view of fewer rows sees it when its first row is `top`: the rows from
    // `top` on stand from row 1, blank rows below them, the cursor moved up with them.
    Screen viewed_from(int top) const;

    // All 25 rows as UTF-8 (code page 437 glyphs as Unicode), trailing blanks removed,
    // each ended by a line feed.
    std::string to_text() const;

    bool operator==(const Screen&) const = default;

private:
    static int index(int column, int row) { return (row - 1) * kColumns + (column - 1); }
    void scroll_up(int left, int top, int right, int bottom, uint8_t fill_attr);
    // Past the window's right edge: to the start of the next row, scrolling at the bottom.
    void wrap_in_window();
    void append_row_text(std::string& out, int row) const;

    std::array<Cell, kColumns * kRows> cells_{};
    Window window_{};
    int cursor_column_ = 1;
    int cursor_row_ = 1;
    uint8_t attribute_ = 7;
    unsigned bells_ = 0;
    unsigned stream_scrolls_ = 0;
};

}  // namespace zorfe
