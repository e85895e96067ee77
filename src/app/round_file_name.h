// ROUNDrrr.Ttt: the round number in three characters, the tournament number's last two.
#pragma once

#include <array>
#include <cstdint>

namespace zorfe {

using RoundFileName = std::array<char, 13>;  // twelve characters and a zero byte

RoundFileName make_round_file_name(int16_t round_number, int16_t tournament_number);

}  // namespace zorfe
