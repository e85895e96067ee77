// Terminal bytes to PC key codes, in one pure, table-driven place. It reads nothing by
// itself: it is fed bytes and told when a wait ran out, and hands out key codes.
//
// Printable bytes come out as themselves, Backspace and DEL as 8, Enter (CR or LF) as 13,
// Escape as 27; a character beyond ASCII as its code page 437 byte (or an unstorable code,
// keys.h, when the set has none), however many bytes it took; cursor and function keys as
// 0 followed by the PC scan code, in both their ESC [ and ESC O forms. Any other complete
// escape sequence is swallowed whole. An Escape abandons a level, so only an Escape that
// nothing follows within the wait comes out as one:
//   - Escape followed by a byte within the wait is Alt with that key (many terminals send
//     Alt+key so) and is swallowed whole, a character of several bytes included, like any
//     key no screen uses;
//   - an unfinished sequence whose wait runs out is dropped, never taken as an Escape, so
//     that an arrow key whose bytes arrive apart never abandons a level.
// Ctrl-S and Ctrl-Q, the terminal's stop and start keys, are no keys of any screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "char_decoder.h"

namespace zorfe {

class KeyDecoder {
public:
    explicit KeyDecoder(CharacterDecoder characters = CharacterDecoder::utf8())
        : characters_(characters) {}

    // How long to wait for the next byte of an escape sequence before the bytes held are
    // taken as they stand (a lone Escape). Slow links deliver a key's bytes up to about
    // 40 ms apart; a lone Escape must still act within 50 ms.
    static constexpr int kEscapeWaitMs = 45;

    void feed(uint8_t byte);
    // The wait for the next byte ran out while waiting() was true.
    void timeout();

    // The same with the wait measured on a steady clock that the caller reads, in
    // milliseconds: each byte fed at `now_ms` starts the wait afresh, and once the clock
    // reads kEscapeWaitMs past the last byte the bytes held are taken as they stand. A byte
    // is never timed by the moment it is read (a run held up may read late a byte that
    // came in time): only the clock running on with nothing read makes the wait run out.
    void feed(uint8_t byte, int64_t now_ms);
    // The clock read while nothing came: the wait runs out if its time has come.
    void clock(int64_t now_ms);
    // How long to wait for the next byte from `now_ms` (0 once the wait is over), or -1
    // while nothing is held.
    int wait_left(int64_t now_ms) const;
    // True while the bytes of an unfinished escape sequence are held.
    bool waiting() const { return stage_ != Stage::Ground; }
    // The next decoded key code (0..255, or an unstorable code), if any.
    std::optional<int> next();
    // How many decoded key codes wait to be taken.
    std::size_t queued() const { return ready_.size(); }

    // Longest sequence kept; longer ones are still swallowed whole, byte by byte.
    static constexpr std::size_t kMaxHeld = 16;

private:
    enum class Stage { Ground, Escape, AltEscape, Csi, LinuxFunction, Ss3 };

    void feed_typed(uint8_t byte);
    void feed_ground(uint8_t byte);
    void finish_sequence();
    void drop_sequence();

    Stage stage_ = Stage::Ground;
    std::string held_;
    int64_t last_byte_ms_ = 0;  // when the last byte was fed, by the caller's clock
    bool overlong_ = false;
    // The character that an Alt began is still arriving: its bytes are swallowed.
    bool swallowing_character_ = false;
    std::deque<int> ready_;
    CharacterDecoder characters_;
};

}  // namespace zorfe
