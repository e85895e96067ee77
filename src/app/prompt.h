// Asking for a number or a word on the welcome window, with the limits the round file
// needs: an answer outside them is refused, the prompt's row then names the limits and
// asks again; input that ends before an answer ends the run (status 2).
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

// The value typed; on text that is not a number the value given stays (and the text
// stays pending for the next read), as long as it is within the limits.
int16_t ask_number(Console& console, const NumberPrompt& prompt, int16_t value);

struct WordPrompt {
    const char* text;
    std::size_t max_length;
    const char* retry;
    const char* what;
};

std::string ask_word(Console& console, const WordPrompt& prompt);

}  // namespace zorfe
