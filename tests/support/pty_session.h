// The real zorfe in a pseudo-terminal, its output read back through libvterm: the screen
// a person sees (characters, colours, blink, cursor) and keys sent as a terminal sends
// them. Waits poll the emulator's screen with a deadline; the child is killed on
// destruction.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorfe::test {

// How long a wait may take before it counts as failed: generous, since a loaded machine
// running the sanitizer build beside Chromium can take seconds to draw a screen; a wait
// that succeeds returns as soon as its screen is there.
inline constexpr int kPtyDeadlineMs = 30000;

struct ScreenCell {
    char32_t ch = ' ';
    int fg = -1;  // palette index 0..15 (ANSI order), -1 for the default colour
    int bg = -1;
    bool blink = false;
    bool bold = false;
    bool reverse = false;
};

struct PtyOptions {
    std::string program;  // empty: the built zorfe
    // Applied after the defaults; a value of nullopt unsets the variable.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // Standard error a pipe that nobody reads, instead of the terminal.
    bool broken_stderr = false;
};

class PtySession {
public:
    // Starts zorfe with the arguments in the folder, on a rows x columns pseudo-terminal,
    // with TERM=xterm-256color and LC_ALL=C.UTF-8, and LINES, COLUMNS, ESCDELAY unset.
    PtySession(const std::string& folder, const std::vector<std::string>& args, int rows = 25,
               int columns = 80);
    PtySession(const std::string& folder, const std::vector<std::string>& args, int rows,
               int columns, const PtyOptions& options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    void send(std::string_view bytes);
    // Reads the child's output into the emulator until the predicate holds or the deadline
    // passes; false on timeout (or when the child ended without it holding).
    bool wait_until(const std::function<bool()>& predicate, int timeout_ms = kPtyDeadlineMs);
    bool wait_for_text(std::string_view text, int timeout_ms = kPtyDeadlineMs);
    // Reads whatever arrives for the given time (for checking that nothing happens).
    void pump_for(int milliseconds);

    std::string row_text(int row) const;         // 1-based, UTF-8, trailing blanks removed
    std::string screen_text() const;             // every row, each ended by a line feed
    ScreenCell cell(int column, int row) const;  // 1-based
    int cursor_column() const;                   // 1-based
    int cursor_row() const;
    // True while the program has the terminal's alternate screen in use.
    bool alternate_screen() const;
    // The window's title as the program last set it (empty when it set none).
    std::string title() const;

    void resize(int rows, int columns);
    // Closes the terminal's other side, as when the terminal window is closed.
    void hang_up();
    void signal(int signal_number);
    // Waits for the child to end; its exit status, 128 + signal, or -1 on timeout.
    int wait_exit(int timeout_ms = kPtyDeadlineMs);
    bool running();
    std::size_t bytes_received() const;
    // Every byte the child wrote, as it came (the terminal's output processing applied).
    const std::string& output() const;
    pid_t pid() const;

    struct Impl;

private:
    Impl* impl_;
};

// The ANSI palette index that shows a PC colour (0..15): PC 1 blue is ANSI 4, and so on.
int ansi_index_of_pc_colour(int pc_colour);

}  // namespace zorfe::test
