#include "key_decoder.h"

#include <array>
#include <string_view>

#include "keys.h"

namespace zorfe {
namespace {

using key::kBackspace;
using key::kCtrlQ;
using key::kCtrlS;
using key::kEnter;
using key::kEscape;
using key::kExtended;

struct KeySequence {
    std::string_view bytes;  // after the Escape
    uint8_t scan_code;
};

// Every form in which the terminals in use send the PC's cursor and function keys: the
// normal (ESC [) and application (ESC O) forms, rxvt's Home and End, and the Linux
// console's F1 to F5.
constexpr std::array<KeySequence, 39> kKeys = {{
    {"[A", 72},   {"OA", 72},   {"[B", 80},   {"OB", 80},   {"[D", 75},   {"OD", 75},
    {"[C", 77},   {"OC", 77},   {"[H", 71},   {"OH", 71},   {"[F", 79},   {"OF", 79},
    {"[1~", 71},  {"[7~", 71},  {"[4~", 79},  {"[8~", 79},  {"[5~", 73},  {"[6~", 81},
    {"[2~", 82},  {"[3~", 83},  {"OP", 59},   {"OQ", 60},   {"OR", 61},   {"OS", 62},
    {"[11~", 59}, {"[12~", 60}, {"[13~", 61}, {"[14~", 62}, {"[15~", 63}, {"[17~", 64},
    {"[18~", 65}, {"[19~", 66}, {"[20~", 67}, {"[21~", 68}, {"[[A", 59},  {"[[B", 60},
    {"[[C", 61},  {"[[D", 62},  {"[[E", 63},
}};

bool is_parameter_or_intermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool is_final(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

void KeyDecoder::feed(uint8_t byte) {
    if (stage_ != Stage::Ground && held_.size() < kMaxHeld)
        held_ += static_cast<char>(byte);
    else if (stage_ != Stage::Ground)
        overlong_ = true;
    switch (stage_) {
        case Stage::Ground:
            feed_typed(byte);
            return;
        case Stage::Escape:
        case Stage::AltEscape: {
            if (byte == '[' || byte == 'O') {
                stage_ = byte == '[' ? Stage::Csi : Stage::Ss3;
                return;
            }
            if (stage_ == Stage::Escape && byte == kEscape) {
                // Alt+Escape, or the Alt of a modified cursor key (ESC ESC [ A).
                stage_ = Stage::AltEscape;
                return;
            }
            const bool after_alt_escape = stage_ == Stage::AltEscape;
            drop_sequence();
            if (after_alt_escape) {
                // Alt+Escape is complete; this byte is a key of its own.
                feed_typed(byte);
            } else if (characters_.wants(byte)) {
                // Alt with a key, no key of any screen: a character of several bytes is
                // swallowed to its last byte.
                characters_.feed(byte);
                swallowing_character_ = characters_.unfinished();
            }
            return;
        }
        case Stage::Csi:
            if (byte == '[' && held_.size() == 3 && held_[1] == '[') {
                stage_ = Stage::LinuxFunction;
            } else if (is_final(byte)) {
                finish_sequence();
            } else if (!is_parameter_or_intermediate(byte)) {
                // A control or a non-ASCII byte cannot be part of the sequence: what was
                // held is noise, the byte is typed.
                drop_sequence();
                feed_typed(byte);
            }
            return;
        case Stage::LinuxFunction:
            finish_sequence();
            return;
        case Stage::Ss3:
            if (is_final(byte)) {
                finish_sequence();
            } else if (!is_parameter_or_intermediate(byte)) {
                drop_sequence();
                feed_typed(byte);
            }
            return;
    }
}

// A byte outside an escape sequence: characters beyond ASCII are put together first.
void KeyDecoder::feed_typed(uint8_t byte) {
    if (!characters_.wants(byte)) {
        swallowing_character_ = false;
        feed_ground(byte);
        return;
    }
    const CharacterDecoder::Decoded decoded = characters_.feed(byte);
    int first = 0;
    if (swallowing_character_ && decoded.count > 0) {
        // The Alt character is complete (or was cut short by this byte, which then counts
        // by itself).
        swallowing_character_ = false;
        first = 1;
    }
    for (int i = first; i < decoded.count; ++i) {
        const int code = decoded.codes[static_cast<std::size_t>(i)];
        if (code < 0x80)
            feed_ground(static_cast<uint8_t>(code));
        else
            ready_.push_back(code);
    }
}

void KeyDecoder::feed_ground(uint8_t byte) {
    switch (byte) {
        case kEscape:
            stage_ = Stage::Escape;
            held_.assign(1, static_cast<char>(kEscape));
            overlong_ = false;
            return;
        case 0:
            // A NUL (Ctrl-Space) would read as the first half of an extended key and eat
            // the key after it.
            return;
        case kCtrlQ:
        case kCtrlS:
            // The terminal's start and stop keys: the run keeps them from stopping the
            // output (which would hold every update, and with it the reading of keys).
            return;
        case 8:
        case 127:
            ready_.push_back(kBackspace);
            return;
        case '\r':
        case '\n':
            ready_.push_back(kEnter);
            return;
        default:
            ready_.push_back(byte);
            return;
    }
}

void KeyDecoder::finish_sequence() {
    // Sequences not in the table (modified keys, keypad 5, paste brackets, reports) are
    // swallowed whole.
    if (!overlong_) {
        const std::string_view body = std::string_view(held_).substr(1);
        for (const KeySequence& key : kKeys) {
            if (key.bytes != body) continue;
            ready_.push_back(kExtended);
            ready_.push_back(key.scan_code);
            break;
        }
    }
    drop_sequence();
}

void KeyDecoder::drop_sequence() {
    held_.clear();
    overlong_ = false;
    stage_ = Stage::Ground;
}

void KeyDecoder::timeout() {
    if (stage_ == Stage::Escape) ready_.push_back(kEscape);
    // A sequence cut short is dropped (its first bytes are never an Escape), and so is an
    // Alt+Escape.
    drop_sequence();
    if (swallowing_character_) {
        // The rest of the Alt character never came.
        characters_.flush();
        swallowing_character_ = false;
    }
}

void KeyDecoder::feed(uint8_t byte, int64_t now_ms) {
    last_byte_ms_ = now_ms;
    feed(byte);
}

void KeyDecoder::clock(int64_t now_ms) {
    if (waiting() && now_ms - last_byte_ms_ >= kEscapeWaitMs) timeout();
}

int KeyDecoder::wait_left(int64_t now_ms) const {
    if (!waiting()) return -1;
    const int64_t left = last_byte_ms_ + kEscapeWaitMs - now_ms;
    return left > 0 ? static_cast<int>(left) : 0;
}

std::optional<int> KeyDecoder::next() {
    if (ready_.empty()) return std::nullopt;
    const int key = ready_.front();
    ready_.pop_front();
    return key;
}

}  // namespace zorfe
