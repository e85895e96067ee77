// The terminal: draws the screen model through ncursesw (code page 437 glyphs as Unicode
// in a UTF-8 locale, the 16 PC colours, blink), reads keys byte by byte through the key
// decoder, shows a notice while the terminal is smaller than 80 x 25, and restores the
// terminal on every way out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backend.h"
#include "key_decoder.h"

namespace zorfe {

class TerminalBackend : public Backend {
public:
    // Takes over the terminal on standard input (and standard output, or /dev/tty when
    // standard output is not a terminal). Throws std::runtime_error when it cannot.
    TerminalBackend();
    ~TerminalBackend() override;

    bool interactive() const override { return true; }
    void show(const Screen& screen) override;
    uint8_t read_key(const Screen& screen) override;
    bool read_script_line(std::string&) override { return false; }
    void finish(const Screen& screen) override;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace zorfe
