// Asking for a number or a word in the framed window of the welcome and summary screens:
// an answer that is not a number, or outside the limits the round file needs, or a word
// with a character the file cannot hold, is refused; every cell its echo touched is put
// back and the prompt's row names what is wanted and asks again. Input that ends before an
// answer throws InputEnded naming the answer.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

namespace zorfe {

struct NumberPrompt {
    const char* text;   // printed with console_print before the answer
    int low, high;      // accepted values
    const char* retry;  // replaces the prompt on its row when an answer is refused
    const char* what;   // names the answer in the message when input ends
};

int16_t ask_number(Console& console, const NumberPrompt& prompt);

struct WordPrompt {
    const char* text;
    std::size_t max_length;
    const char* retry;
    const char* what;
    // Replaces the prompt when the answer holds a character that the round file's
    // character set (code page 437) cannot hold; null: one is made from `what`.
    const char* unstorable = nullptr;
    // Replaces the prompt when the answer holds a control character (a script's input can
    // hold any byte); null: a general one.
    const char* control = nullptr;
};

std::string ask_word(Console& console, const WordPrompt& prompt);

}  // namespace zorfe
