/*
 * Builds round files from a seeded generator and the round-file writer's own formatting. One path
 * serves both seasons: write_rounds makes a round's bytes in memory, lets a callback alter them,
 * then writes and counts them. The clean season passes a callback that does nothing, the damaged
 * one edits bytes in place. The seed depends on the round number alone, so both seasons start from
 * the same text.
 */
#include "season_fixture.h"

#include <cstdint>
#include <cstdio>

#include "measure.h"
#include "roundfile/header.h"
#include "roundfile/level_block.h"
#include "roundfile/text_mode.h"

namespace zorfe::bench {
namespace {

constexpr int kNodes = 4;
constexpr int kTournament = 7;
constexpr const char* kNames[] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF",
                                  "HOTEL", "INDIA", "JULIET",  "KILO",  "LIMA", "MIKE",    "OSCAR"};
constexpr int kEntrants = sizeof kNames / sizeof kNames[0];

// A small fixed generator, so that the files are the same on every machine.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    int below(int limit) {
        // The state wraps modulo 2^64. The low bits of such a generator repeat after short
        // periods, so the result is drawn from the top 31 bits. limit must be above zero.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state_ >> 33) % static_cast<uint64_t>(limit));
    }

private:
    uint64_t state_;
};

LevelResult random_level(Random& random) {
    LevelResult level;
    level.minutes = static_cast<int16_t>(5 + random.below(56));
    for (int slot = 0; slot < kNodes; ++slot) {
        level.entrant[slot] = static_cast<int16_t>(random.below(kEntrants));
        int total = 0;
        for (int column = 0; column < kNodes; ++column) {
            // Self-frags stay in 0 to 9 and the other cells in 10 to 99, so with four nodes a
            // total lies between 21 and 297 and is never negative.
            const int cell = column == slot ? random.below(10) : 10 + random.below(90);
            level.frags[slot][column] = static_cast<int16_t>(cell);
            total += column == slot ? -cell : cell;
        }
        level.totals[slot] = static_cast<int16_t>(total);
        level.place[slot] = static_cast<int16_t>(1 + slot);
        level.bonus[slot] = static_cast<int16_t>(8 - 2 * slot);
    }
    return level;
}

std::string round_text(int round) {
    RoundState state;
    state.tournament_number = kTournament;
    state.entrant_count = kEntrants;
    for (int i = 0; i < kEntrants; ++i) set_name(state.entrants[i], kNames[i]);
    state.nodes_per_level = kNodes;
    // Round 1 is seeded with 7936. The order of the draws fixes the bytes, so adding or moving one
    // shifts all that follow it in the file.
    Random random(static_cast<uint64_t>(round) * 7919 + 17);
    std::string text = format_header(state, kSeasonRuns);
    for (int run = 1; run <= kSeasonRuns; ++run) {
        if (run > 1) text += kLevelSeparator;
        if (random.below(200) == 0) continue;  // an abandoned run leaves only its separator
        text += format_level_block(random_level(random), kNodes);
    }
    return to_file_text(text);
}

std::string file_name(int round) {
    char name[16];
    std::snprintf(name, sizeof name, "ROUND%03d.T%02d", round, kTournament);
    return name;
}

template <typename Change>
Season write_rounds(const std::string& folder, Change change) {
    Season season;
    for (int round = 1; round <= kSeasonRounds; ++round) {
        const std::string path = folder + "/" + file_name(round);
        std::string bytes = round_text(round);
        change(bytes);
        write_file_synced(path, bytes);
        season.files.push_back(path);
        season.bytes += bytes.size();
    }
    return season;
}

}  // namespace

Season write_season(const std::string& folder) {
    return write_rounds(folder, [](std::string&) {});
}

Season write_damaged_season(const std::string& folder) {
    return write_rounds(folder, [](std::string& bytes) {
        // In every thousandth block a row total one off in its last digit, and 500 blocks
        // later a tab for the blank before a place: each file keeps its size.
        std::size_t block = 0;
        for (std::size_t at = bytes.find("\r\n\r\n\r\n"); at != std::string::npos;
             at = bytes.find("\r\n\r\n\r\n", at + 6)) {
            ++block;
            const std::size_t colour_line = bytes.find('\n', at + 6) + 1;
            const std::size_t line_end = bytes.find('\r', colour_line);
            // The last blank stands before the bonus and the one before that precedes the place:
            // in a line ending in "57 1 8", place is the blank after 57.
            const std::size_t place = bytes.rfind(' ', bytes.rfind(' ', line_end - 1) - 1);
            if (block % 1000 == 0) {
                char& digit = bytes[place - 1];
                // A 9 goes down to 8 instead of up, since a carry would need a second byte and
                // could lengthen the number.
                digit = digit == '9' ? '8' : static_cast<char>(digit + 1);
            } else if (block % 1000 == 500) {
                bytes[place] = '\t';
            }
        }
    });
}

}  // namespace zorfe::bench
