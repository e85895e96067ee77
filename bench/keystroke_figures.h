// The figures a person at a terminal feels: the bytes each keystroke of the frag entry
// puts on the line, against a full repaint of the screen, and how long an Escape takes
// to act, against an ordinary key. The real binary runs in a pseudo-terminal read back
// through libvterm.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zorfe::bench {

enum class Keystroke {
    FirstDigit,    // echo of a cell's first digit
    SecondDigit,   // the cell completed and the next cell's marker drawn
    RowTotal,      // the key that completes a row: its total shown, the next row's marker
    LastCell,      // the key that completes the matrix: the last total and the save prompt
    BackDigit,     // Backspace after a first digit: the digit taken back
    BackCell,      // Backspace at the start of a cell: back to the cell before
    BackRow,       // Backspace at the start of a row: back into the row above, its total cleared
    BackFromSave,  // Backspace at the save prompt: back into the last cell
};
inline constexpr std::size_t kKeystrokeKinds = 8;
const char* keystroke_label(Keystroke kind);

struct KeystrokeBytes {
    std::array<std::vector<double>, kKeystrokeKinds> samples;  // bytes, every sample
    std::vector<double> full_repaint;                          // bytes, one per session
};

struct EscapeLatency {
    std::vector<double> escape_ms;  // Escape written -> abort prompt on the screen
    std::vector<double> digit_ms;   // a digit written -> its echo on the screen
    int slow_up_sessions = 0;       // sessions in which the slowly sent Up was checked
    int slow_up_kept = 0;           // ... and did not abandon the level
};

// Each session types one whole four-node matrix with Backspace steps of every kind.
KeystrokeBytes measure_keystroke_bytes(const std::string& binary, const std::string& parent,
                                       int sessions);

// Each session sends Up as three bytes 20 ms apart, then a digit, then Escape.
EscapeLatency measure_escape_latency(const std::string& binary, const std::string& parent,
                                     int sessions);

}  // namespace zorfe::bench
