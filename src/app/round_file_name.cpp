#include "round_file_name.h"

namespace zorfe {

RoundFileName make_round_file_name(int16_t round_number, int16_t tournament_number) {
    // Built byte by byte; C++ division truncates toward zero and the remainder takes the
    // dividend's sign, which is what the name's byte table asks for.
    const int r = round_number;
    const int t = tournament_number;
    auto byte = [](int value) { return static_cast<char>(static_cast<uint8_t>(value)); };
    return RoundFileName{'R',
                         'O',
                         'U',
                         'N',
                         'D',
                         byte(48 + r / 100),
                         byte(48 + (r % 100) / 10),
                         byte(48 + r % 10),
                         '.',
                         'T',
                         byte(48 + (t % 100) / 10),
                         byte(48 + t % 10),
                         '\0'};
}

}  // namespace zorfe
