// Reading numbers from text: one reader for every place that takes a number, in the three
// forms the program meets. Typed answers and command-line words are read as the C
// library's "%d" reads them; the round file's numbers must be exactly as zorfe writes
// them; names and counts made of digits alone (a level operand, the digits of a file
// name) are plain decimal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zorfe {

// What "%d" takes from the start of `text`: white space (blank and the bytes 9 to 13)
// skipped, an optional sign, then decimal digits, the value kept to its low 16 bits read
// as signed (65536 gives 0, 40000 gives -25536). `length` counts the bytes taken, white
// space included; it is 0, and nothing is taken, when no digit follows the sign.
// `in_range` says whether the number as written lies within -32768..32767, so that a
// prompt can refuse one that the low 16 bits would make another number.
struct ScannedNumber {
    int16_t value = 0;
    std::size_t length = 0;
    bool in_range = true;
};
ScannedNumber scan_int16(std::string_view text);

// A whole item read as a number that zorfe writes: an optional minus sign and decimal
// digits, within -32768..32767, no plus sign, no leading zero, no "-0". `form` says how
// an item falls short; `value` holds the number when the form is `written`.
enum class NumberForm {
    written,
    not_a_number,    // not a sign and digits
    out_of_range,    // a number, but outside -32768..32767
    not_as_written,  // a plus sign, leading zeros or "-0"
};
struct WrittenNumber {
    NumberForm form = NumberForm::not_a_number;
    int value = 0;
};
WrittenNumber read_written_int16(std::string_view item);

// Decimal digits and nothing else, their value at most `limit`; nullopt otherwise (no
// digit at all, any other byte, or a value past the limit).
std::optional<uint64_t> read_digits(std::string_view digits, uint64_t limit);

}  // namespace zorfe
