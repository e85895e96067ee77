// What the level tests share: a console fed from a key string, a round with named
// entrants, a level context, and screen readers.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/script_backend.h"
#include "level/level_context.h"
#include "roundfile/round_state.h"
#include "support/round_states.h"
#include "support/screen_rows.h"
#include "support/script_input.h"

namespace zorfe::test {

// A script backend that lets the test look at the screen before every key is read.
class ProbingBackend : public ScriptFromBytes {
public:
    using Probe = std::function<void(const Screen&)>;
    ProbingBackend(const std::string& keys, Probe probe)
        : ScriptFromBytes(keys), probe_(std::move(probe)) {}
    int read_key(const Screen& screen) override {
        if (probe_) probe_(screen);
        return ScriptBackend::read_key(screen);
    }

private:
    Probe probe_;
};

// A round of `count` entrants with seven-character names: PLAYR00, PLAYR01, ...
inline RoundState make_long_round(int count, int nodes) {
    RoundState state;
    for (int i = 0; i < count; ++i) {
        const std::string name = "PLAYR" + std::to_string(i / 10) + std::to_string(i % 10);
        set_name(state.entrants[i], name);
    }
    state.entrant_count = static_cast<int16_t>(count);
    state.nodes_per_level = static_cast<int16_t>(nodes);
    return state;
}

// One level's surroundings: the keys, the console and the round.
struct LevelRig {
    explicit LevelRig(RoundState round, std::string keys = {},
                      ProbingBackend::Probe probe = nullptr)
        : backend(std::move(keys), std::move(probe)),
          console(backend),
          state(round),
          context{console, state} {}
    LevelRig(const LevelRig&) = delete;
    LevelRig& operator=(const LevelRig&) = delete;

    ProbingBackend backend;
    Console console;
    RoundState state;
    LevelContext context;
};

// The raw code page 437 characters of columns first..last of a row.
inline std::string chars(const Screen& screen, int row, int first, int last) {
    std::string out;
    for (int column = first; column <= last; ++column)
        out += static_cast<char>(screen.at(column, row).ch);
    return out;
}

}  // namespace zorfe::test
