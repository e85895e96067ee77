// The terminal: takes it over (terminal_setup), shows the screen model on it
// (terminal_present), and runs the input pump: bytes read and decoded into keys, the
// waits for the rest of an escape sequence, signals, a size change and a stop from the
// terminal. The terminal is restored on every way out, and the last screen stays on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backend.h"

namespace zorfe {

class TerminalBackend : public Backend {
public:
    // Takes over the terminal on standard input (and standard output, or /dev/tty when
    // standard output is not a terminal). Throws std::runtime_error when it cannot.
    TerminalBackend();
    ~TerminalBackend() override;

    bool interactive() const override { return true; }
    void show(const Screen& screen) override;
    void set_status(const std::string& text) override;
    int read_key(const Screen& screen) override;
    bool read_script_line(std::string&, std::vector<int>&) override { return false; }
    void finish(const Screen& screen, LastScreen last) override;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace zorfe
