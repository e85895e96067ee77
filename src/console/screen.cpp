#include "screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "base/cp437.h"

namespace zorfe {
namespace {

// The bytes that console output acts on rather than shows.
constexpr std::array<bool, 256> kConsoleControl = [] {
    std::array<bool, 256> table{};
    table[7] = table[8] = table['\n'] = table['\r'] = true;
    return table;
}();

// Every control byte lies below this, so eight bytes at a time can be cleared of them.
constexpr uint8_t kFirstShownAfterControls = 14;

// Whether any byte of the word is below `limit` (at most 128): the borrow of a subtraction
// below zero sets a byte's top bit, which ~word keeps only for bytes below 128.
constexpr bool has_byte_below(uint64_t word, uint8_t limit) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    return ((word - kOnes * limit) & ~word & (kOnes * 0x80)) != 0;
}

}  // namespace

void Screen::set_window(int left, int top, int right, int bottom) {
    if (left < 1 || left > right || right > kColumns) return;
    if (top < 1 || top > bottom || bottom > kRows) return;
    window_ = Window{left, top, right, bottom};
    cursor_column_ = left;
    cursor_row_ = top;
}

void Screen::clear_window() {
    // One blank row, copied into every row of the window.
    std::array<Cell, kColumns> blanks;
    blanks.fill(Cell{' ', attribute_});
    const auto bytes = sizeof(Cell) * static_cast<std::size_t>(window_.right - window_.left + 1);
    for (int row = window_.top; row <= window_.bottom; ++row)
        std::memcpy(&cells_[index(window_.left, row)], blanks.data(), bytes);
    cursor_column_ = window_.left;
    cursor_row_ = window_.top;
}

void Screen::move_to(int column, int row) {
    const int width = window_.right - window_.left + 1;
    const int height = window_.bottom - window_.top + 1;
    if (column < 1 || column > width || row < 1 || row > height) return;
    cursor_column_ = window_.left + column - 1;
    cursor_row_ = window_.top + row - 1;
}

void Screen::set_text_colour(int colour) {
    attribute_ = static_cast<uint8_t>((attribute_ & 0x70) | (colour & 0x8F));
}

void Screen::set_text_background(int colour) {
    attribute_ = static_cast<uint8_t>((attribute_ & 0x8F) | ((colour * 16) & 0x70));
}

void Screen::scroll_up(int left, int top, int right, int bottom, uint8_t fill_attr) {
    for (int row = top; row < bottom; ++row)
        for (int column = left; column <= right; ++column)
            cells_[index(column, row)] = cells_[index(column, row + 1)];
    for (int column = left; column <= right; ++column)
        cells_[index(column, bottom)] = Cell{' ', fill_attr};
}

void Screen::console_putc(uint8_t c) {
    Window& w = window_;
    if (!kConsoleControl[c] && cursor_column_ >= w.left && cursor_column_ < w.right &&
        cursor_row_ >= w.top && cursor_row_ <= w.bottom) {
        // Inside the window and short of its edge: nothing to clip, wrap or scroll.
        cells_[index(cursor_column_++, cursor_row_)] = Cell{c, attribute_};
        return;
    }
    switch (c) {
        case 7:
            ++bells_;
            return;
        case 8:
            if (cursor_column_ > w.left) --cursor_column_;
            return;
        case 10:
            if (cursor_row_ >= w.bottom) {
                scroll_up(w.left, w.top, w.right, w.bottom, attribute_);
                cursor_row_ = w.bottom;
            } else {
                ++cursor_row_;
            }
            return;
        case 13:
            cursor_column_ = w.left;
            return;
        default:
            break;
    }
    // A cursor that the standard stream left outside the window is brought back into it
    // before the character lands, as the console's own wrapping would.
    if (cursor_column_ < w.left) cursor_column_ = w.left;
    if (cursor_column_ > w.right) {
        cursor_column_ = w.left;
        ++cursor_row_;
    }
    if (cursor_row_ < w.top) cursor_row_ = w.top;
    if (cursor_row_ > w.bottom) {
        scroll_up(w.left, w.top, w.right, w.bottom, attribute_);
        cursor_row_ = w.bottom;
    }
    cells_[index(cursor_column_, cursor_row_)] = Cell{c, attribute_};
    if (++cursor_column_ > w.right) wrap_in_window();
}

void Screen::wrap_in_window() {
    const Window& w = window_;
    cursor_column_ = w.left;
    if (++cursor_row_ > w.bottom) {
        scroll_up(w.left, w.top, w.right, w.bottom, attribute_);
        cursor_row_ = w.bottom;
    }
}

void Screen::console_write(std::string_view text) {
    const char* next = text.data();
    const char* const end = next + text.size();
    while (next < end) {
        const Window& w = window_;
        const bool inside = cursor_column_ >= w.left && cursor_column_ <= w.right &&
                            cursor_row_ >= w.top && cursor_row_ <= w.bottom;
        if (!inside || kConsoleControl[static_cast<uint8_t>(*next)]) {
            console_putc(static_cast<uint8_t>(*next++));
            continue;
        }
        // Most of what a screen prints is plain text from a cursor inside the window: it
        // lands in one row up to the window's edge, where console_putc's clipping, wrapping
        // and scrolling have nothing to do until the last cell.
        const char* const limit =
            next + std::min<std::ptrdiff_t>(end - next, w.right - cursor_column_ + 1);
        const char* run_end = next + 1;
        while (limit - run_end >= 8) {
            uint64_t word;
            std::memcpy(&word, run_end, sizeof word);
            if (has_byte_below(word, kFirstShownAfterControls)) break;
            run_end += 8;
        }
        while (run_end < limit && !kConsoleControl[static_cast<uint8_t>(*run_end)]) ++run_end;
        Cell* cell = &cells_[index(cursor_column_, cursor_row_)];
        const uint8_t attr = attribute_;
        const auto count = static_cast<int>(run_end - next);
        for (int i = 0; i < count; ++i) cell[i] = Cell{static_cast<uint8_t>(next[i]), attr};
        next = run_end;
        cursor_column_ += count;
        if (cursor_column_ > w.right) wrap_in_window();
    }
}

void Screen::clear_to_line_end() {
    if (cursor_row_ < 1 || cursor_row_ > kRows) return;
    // A cursor that the stream left of the window clears from the window's edge only.
    for (int column = std::max(cursor_column_, window_.left); column <= window_.right; ++column)
        cells_[index(column, cursor_row_)] = Cell{' ', attribute_};
}

void Screen::stream_putc(uint8_t c) {
    constexpr uint8_t kScrollAttr = 7;
    switch (c) {
        case 7:
            ++bells_;
            return;
        case 8:
            if (cursor_column_ > 1) --cursor_column_;
            return;
        case 13:
            cursor_column_ = 1;
            return;
        case 10:
            cursor_column_ = 1;
            if (cursor_row_ >= kRows) {
                scroll_up(1, 1, kColumns, kRows, kScrollAttr);
                ++stream_scrolls_;
                cursor_row_ = kRows;
            } else {
                ++cursor_row_;
            }
            return;
        case 9:
            do stream_putc(' ');
            while ((cursor_column_ - 1) % 8 != 0);
            return;
        default:
            break;
    }
    if (cursor_column_ < 1) cursor_column_ = 1;
    if (cursor_row_ < 1) cursor_row_ = 1;
    cells_[index(cursor_column_, cursor_row_)].ch = c;
    if (++cursor_column_ > kColumns) {
        cursor_column_ = 1;
        if (++cursor_row_ > kRows) {
            scroll_up(1, 1, kColumns, kRows, kScrollAttr);
            ++stream_scrolls_;
            cursor_row_ = kRows;
        }
    }
}

void Screen::place_cursor(int column, int row) {
    cursor_column_ = std::clamp(column, 1, kColumns);
    cursor_row_ = std::clamp(row, 1, kRows);
}

void Screen::stream_write(std::string_view text) {
    for (char c : text) stream_putc(static_cast<uint8_t>(c));
}

void Screen::append_row_text(std::string& out, int row) const {
    const Cell* const first = &cells_[index(1, row)];
    int last = kColumns;
    while (last >= 1 && (first[last - 1].ch == ' ' || first[last - 1].ch == 0)) --last;
    // Encoded through a pointer into room for the widest glyphs, then appended at once: a
    // script's final screen is printed on every run.
    char encoded[kColumns * kMaxCp437Utf8 + sizeof(Cp437Utf8)];
    char* to = encoded;
    int column = 0;
    static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0, "a cell's character first");
    if constexpr (std::endian::native == std::endian::little) {
        // Most of a screen is printable ASCII, its own glyph: four cells at a time while
        // all four are, their characters gathered out of the cells' character-attribute
        // pairs with shifts and masks.
        constexpr uint64_t kLanes = 0x0001000100010001u;  // one per cell's 16 bits
        for (; column + 4 <= last; column += 4) {
            uint64_t pairs;
            std::memcpy(&pairs, first + column, sizeof pairs);
            const uint64_t chars = pairs & (kLanes * 0xFF);
            // Bit 15 of a lane is set once its character reaches 0x20, and once it
            // reaches 0x7F; a character below 256 never carries into the next lane.
            const uint64_t from_blank = chars + kLanes * (0x8000 - 0x20);
            const uint64_t from_delete = chars + kLanes * (0x8000 - 0x7F);
            if ((from_blank & ~from_delete & (kLanes * 0x8000)) != kLanes * 0x8000) {
                for (int i = 0; i < 4; ++i) to = copy_cp437_utf8(first[column + i].ch, to);
                continue;
            }
            uint64_t packed = (chars | (chars >> 8)) & 0x0000FFFF0000FFFFu;
            packed = (packed | (packed >> 16)) & 0xFFFFFFFFu;
            const auto four = static_cast<uint32_t>(packed);
            std::memcpy(to, &four, sizeof four);
            to += sizeof four;
        }
    }
    for (; column < last; ++column) to = copy_cp437_utf8(first[column].ch, to);
    out.append(encoded, static_cast<std::size_t>(to - encoded));
}

int Screen::rows_in_use() const {
    for (int row = kRows; row >= 1; --row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = at(column, row);
            const bool blank = cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF;
            if (!blank || (cell.attr & 0x70) != 0) return row;
        }
    }
    return 0;
}

Screen Screen::viewed_from(int top) const {
    Screen view = *this;
    const int up = std::clamp(top, 1, kRows) - 1;
    if (up == 0) return view;
    std::copy(cells_.begin() + up * kColumns, cells_.end(), view.cells_.begin());
    std::fill(view.cells_.end() - up * kColumns, view.cells_.end(), Cell{});
    view.cursor_row_ = std::max(cursor_row_ - up, 1);
    return view;
}

std::string Screen::to_text() const {
    std::string out;
    out.reserve(static_cast<std::size_t>(kRows) * (kColumns + 1));
    for (int row = 1; row <= kRows; ++row) {
        append_row_text(out, row);
        out += '\n';
    }
    return out;
}

}  // namespace zorfe
