// Script mode: keys and lines come from one byte stream (standard input); no terminal is
// touched and the screen lives in memory until the run ends, when it is written out as
// text. The stream is read as UTF-8 whatever the locale, so that a
// script means the same on every machine; each character becomes its code page 437 byte.
#pragma once

#include <string>

#include "backend.h"
#include "char_decoder.h"

namespace zorfe {

class ScriptBackend : public Backend {
public:
    // Reads from a file descriptor; the final screen goes to output_fd (-1: nowhere).
    ScriptBackend(int input_fd, int output_fd);

    bool interactive() const override { return false; }
    void show(const Screen&) override {}
    int read_key(const Screen& screen) override;
    bool read_script_line(std::string& line, std::vector<int>& unstorable) override;
    void finish(const Screen& screen, LastScreen last) override;

private:
    // Next input byte, or -1 at the end of input. Throws Interrupted on a signal.
    int next_byte();
    // Next character in code page 437 (or an unstorable code), -1 at the end of input.
    int next_character();

    int input_fd_ = -1;
    int output_fd_ = -1;
    std::string buffer_;
    std::size_t position_ = 0;
    bool ended_ = false;
    bool finished_ = false;
    CharacterDecoder characters_ = CharacterDecoder::utf8();
    int held_ = -1;  // a character decoded ahead (after one that was cut short)
};

}  // namespace zorfe
