// The summary screen's answers when a stored level is corrected: the stored answer stands
// where the typed one would go, with the cursor on it; Enter keeps it, typing replaces
// it, and Escape leaves the correction (LevelAbandoned) since nothing has been written.
#pragma once

#include <cstdint>
#include <optional>

#include "console/console.h"
#include "roundfile/format.h"

namespace zorfe {

// The minutes, typed key by key: digits and a leading minus sign, Backspace edits, Enter
// ends; Enter with nothing typed keeps `stored`. A key that would take the number out of
// 16 bits is ignored.
int16_t ask_minutes_or_keep(Console& console, int16_t stored);

// One digit key within the range, echoed; every other key is ignored. With a `stored`
// answer (a correction) that answer stands where the typed one goes, Enter keeps it and
// Escape leaves the correction.
int16_t read_digit_key(Console& console, FieldRange range,
                       std::optional<int16_t> stored = std::nullopt);

}  // namespace zorfe
