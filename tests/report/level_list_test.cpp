// zorfe --levels: a round long enough to be written in several parts side by side reads
// exactly as one written run by run, abandoned runs at the parts' edges included, in both
// formats.
#include "report/level_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "report/text_encoding.h"
#include "support/round_states.h"

namespace zorfe::test {
namespace {

// In slot order: the listings label the row of slot s with kLabels[s].
constexpr const char* kLabels[] = {"GREEN", "INDIGO", "BROWN", "RED"};

// A round of `runs` runs of four nodes; the runs in `abandoned` left no level.
RoundContents round_of(int runs, const std::vector<int>& abandoned) {
    RoundContents round;
    // The expected texts below spell out tournament 7, the four nodes and these names, so a change
    // here needs one there. The second name is two bytes as stored but three in UTF-8, which puts
    // the padding to the test.
    round.header = make_round({"ALPHA", "B\x94", "C", "DELTA", "ECHO"}, 4, 7);
    round.runs = runs;
    for (int run = 1; run <= runs; ++run) {
        if (std::find(abandoned.begin(), abandoned.end(), run) != abandoned.end()) continue;
        // An abandoned run adds no entry, so levels can be shorter than runs, and a level's index
        // is not its run number.
        StoredLevel& level = round.levels.emplace_back();
        level.run = run;
        LevelResult& r = level.result;
        // Every third run lasts 1 minute, so both "minute" and "minutes" appear; run 97 gives 0.
        r.minutes = static_cast<int16_t>(run % 3 == 0 ? 1 : run % 97);
        for (int slot = 0; slot < 4; ++slot) {
            // Four different entrants of the five, shifting by one each run: run 1 has 1, 2, 3, 4
            // and run 2 has 2, 3, 4, 0.
            r.entrant[slot] = static_cast<int16_t>((run + slot) % 5);
            int total = 0;
            for (int column = 0; column < 4; ++column) {
                const int cell = (run * 7 + slot * 13 + column * 29) % 100;
                r.frags[slot][column] = static_cast<int16_t>(cell);
                // The slot's own column counts against it. Run 1, slot 0 has the cells 7, 36, 65,
                // 94 and so the total -7 + 36 + 65 + 94 = 188.
                total += column == slot ? -cell : cell;
            }
            r.totals[slot] = static_cast<int16_t>(total);
            r.place[slot] = static_cast<int16_t>(slot + 1);
            r.bonus[slot] = static_cast<int16_t>(8 - 2 * slot);
        }
    }
    return round;
}

// Null stands for an abandoned run. The pointer is into round and lives no longer than it.
const StoredLevel* level_of(const RoundContents& round, int run) {
    for (const StoredLevel& level : round.levels)
        if (level.run == run) return &level;
    return nullptr;
}

std::string name_of(const RoundContents& round, int index) {
    return name_utf8(name_text(round.header.entrants[index]));
}

// The listing written the plain way, with printf's formatting, one run at a time.
std::string plain_text(const RoundContents& round) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "F: tournament 7, 5 entrants, 4 nodes per level, %d runs, %zu levels recorded\n",
                  round.runs, round.levels.size());
    std::string out = line;
    for (int run = 1; run <= round.runs; ++run) {
        const StoredLevel* level = level_of(round, run);
        if (!level) {
            std::snprintf(line, sizeof line, "\nLevel %d: abandoned, no results recorded\n", run);
            out += line;
            continue;
        }
        const LevelResult& r = level->result;
        std::snprintf(line, sizeof line, "\nLevel %d: %d minute%s\n", run, r.minutes,
                      r.minutes == 1 ? "" : "s");
        out += line;
        out += "  Colour  Entrant  GREEN INDIGO  BROWN    RED  Total  Place  Bonus\n";
        for (int s = 0; s < 4; ++s) {
            const std::string name = name_of(round, r.entrant[s]);
            // The padding counts the stored bytes, one to a character, not the UTF-8 ones: the
            // two-byte name gets 7 - 2 = 5 spaces, where a printf width would count three bytes
            // and give 4. Stored names must not exceed seven bytes, or the subtraction wraps
            // around.
            const std::size_t stored = name_text(round.header.entrants[r.entrant[s]]).size();
            std::snprintf(line, sizeof line, "  %-8s%s%s%7d%7d%7d%7d%7d%7d%7d\n", kLabels[s],
                          name.c_str(), std::string(7 - stored, ' ').c_str(), r.frags[s][0],
                          r.frags[s][1], r.frags[s][2], r.frags[s][3], r.totals[s], r.place[s],
                          r.bonus[s]);
            out += line;
        }
    }
    return out;
}

// The JSON counterpart of plain_text, with entrants numbered from 0 as in the header's list.
std::string plain_json(const RoundContents& round) {
    std::string out =
        "{\n  \"layout_version\": 1,\n  \"tournament\": 7,\n  \"entrants\": [\"ALPHA\", "
        "\"B\xC3\xB6\", \"C\", \"DELTA\", "
        "\"ECHO\"],\n  \"nodes_per_level\": 4,\n  \"runs\": " +
        std::to_string(round.runs) + ",\n  \"levels\": [";
    char line[512];
    for (int run = 1; run <= round.runs; ++run) {
        // The separator goes before a run, so no comma follows the last one, whether it was
        // abandoned or not.
        out += run > 1 ? ",\n" : "\n";
        const StoredLevel* level = level_of(round, run);
        if (!level) {
            std::snprintf(line, sizeof line, "    {\"level\": %d, \"abandoned\": true}", run);
            out += line;
            continue;
        }
        const LevelResult& r = level->result;
        std::snprintf(line, sizeof line,
                      "    {\"level\": %d, \"abandoned\": false, \"minutes\": %d, \"colours\": [",
                      run, r.minutes);
        out += line;
        for (int s = 0; s < 4; ++s) {
            std::snprintf(line, sizeof line,
                          "%s\n      {\"colour\": \"%s\", \"entrant\": %d, \"name\": \"%s\", "
                          "\"frags\": [%d, %d, %d, %d], \"total\": %d, \"place\": %d, "
                          "\"bonus\": %d}",
                          s ? "," : "", kLabels[s], r.entrant[s],
                          name_of(round, r.entrant[s]).c_str(), r.frags[s][0], r.frags[s][1],
                          r.frags[s][2], r.frags[s][3], r.totals[s], r.place[s], r.bonus[s]);
            out += line;
        }
        out += "\n    ]}";
    }
    // With no runs the bracket closes on the line that opened it, as "levels": [].
    return out + (round.runs > 0 ? "\n  ]\n}\n" : "]\n}\n");
}

// The cases are picked for parts of 1024 runs: 1024 would end the first part, 1025 open the second
// and 2048 end it, while 1 and 3000 are the ends of the round. In the last case 2049 = 2 * 1024 +
// 1 leaves a single run over, and that one is abandoned.
TEST(LevelList, ALongRoundReadsAsOneWrittenRunByRun) {
    const struct {
        const char* what;
        int runs;
        std::vector<int> abandoned;
    } cases[] = {
        {"no run", 0, {}},
        {"a short round", 5, {2}},
        {"parts of many runs, abandoned ones at their edges", 3000, {1, 1024, 1025, 2048, 3000}},
        {"a last part of one run", 2049, {2049}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RoundContents round = round_of(c.runs, c.abandoned);
        std::string text, json;
        {
            // The block destroys out before text is compared below; the JSON block does the same.
            TextOut out(text);
            write_levels_text("F", round, out);
        }
        {
            TextOut out(json);
            write_levels_json(round, out);
        }
        EXPECT_EQ(text, plain_text(round));
        EXPECT_EQ(json, plain_json(round));
    }
}

}  // namespace
}  // namespace zorfe::test
