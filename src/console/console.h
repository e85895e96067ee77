// The text console through which every screen of the program draws and reads: the screen
// model, console output bound to the window, the standard output stream that lands on the
// screen, single keys and whole lines. What the operator sees and types goes through a
// Backend (a terminal, or a script with the screen in memory).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backend.h"
#include "scan.h"
#include "screen.h"

namespace zorfe {

class Console {
public:
    explicit Console(Backend& backend) : backend_(backend) {}

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    Backend& backend() { return backend_; }

    void set_window(int left, int top, int right, int bottom) {
        screen_.set_window(left, top, right, bottom);
    }
    void set_window(const Window& window) {
        screen_.set_window(window.left, window.top, window.right, window.bottom);
    }
    void clear_window() { screen_.clear_window(); }
    void move_to(int column, int row) { screen_.move_to(column, row); }
    void set_text_colour(int colour) { screen_.set_text_colour(colour); }
    void set_text_background(int colour) { screen_.set_text_background(colour); }
    void clear_to_line_end() { screen_.clear_to_line_end(); }

    // Console output: into the window, at the cursor, in the current colours.
    void console_print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void console_putc(uint8_t c) { screen_.console_putc(c); }
    void console_write(std::string_view text) { screen_.console_write(text); }

    // The standard output stream: at the same cursor, keeping the cells' colours,
    // ignoring the window.
    void stdout_print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void stdout_putc(uint8_t c) { screen_.stream_putc(c); }

    // One key, not echoed: 0..255, an extended key as 0 then its scan code.
    uint8_t read_key();

    // "%d" and "%s" from the standard input, a line at a time, echoed like the stream.
    ScanResult stdin_scan_int(int16_t& value);
    ScanResult stdin_scan_word(std::string& word);

    // Forgets what is left of the line last typed (an answer that was refused).
    void discard_pending_line() { scanner_.discard_line(); }
    // The character that keeps the word just read by stdin_scan_word from being stored
    // (it stands in the word as key::kUnstorableInLine): its unstorable code (keys.h), or
    // 0 when the word holds none.
    int unstorable_in(const std::string& word) const;

    // Brings the display up to date (reads do this by themselves before they wait).
    void show() { backend_.show(screen_); }

    // What the run is and how to leave it, around the screen (Backend::set_status).
    void set_status(const std::string& text) { backend_.set_status(text); }

    static constexpr std::size_t kMaxLine = 512;

private:
    bool next_line(std::string& line);
    bool edit_line(std::string& line);

    Backend& backend_;
    Screen screen_;
    LineScanner scanner_;
    // The unstorable codes of the line being read, in order: one for each
    // key::kUnstorableInLine that stands in it.
    std::vector<int> line_unstorable_;
    // A terminal's extended key was handed out as 0 and its scan code is still unread:
    // a line read must not take that code for a typed character.
    bool scan_code_pending_ = false;
};

// printf into a std::string.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zorfe
