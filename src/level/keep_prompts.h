// The summary screen's answers when a stored level is corrected: the stored answer stands
// where the typed one would go, with the cursor on it; Enter keeps it, typing replaces
// it, and Escape leaves the correction (LevelAbandoned) since nothing has been written.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace zorfe {

// The minutes, typed key by key: digits and a leading minus sign, Backspace edits, Enter
// ends; Enter with nothing typed keeps `stored`. A key that would take the number out of
// 16 bits is ignored.
int16_t ask_minutes_or_keep(Console& console, int16_t stored);

// One digit key from lowest to highest, echoed; Enter keeps `stored`.
int16_t read_digit_or_keep(Console& console, uint8_t lowest, uint8_t highest, int16_t stored);

}  // namespace zorfe
