// The ratings worked out level by level in the order played, on a thread of their own:
// each round's players are handed over as soon as its file is joined, and the update runs
// while the later files are still being read, instead of holding up their reading. The
// update is sequential by nature; it runs exactly as it would on the reading thread, so
// every figure is the same to the last bit.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "ratings.h"
#include "roundfile/format.h"
#include "standings_chart_line.h"
#include "standings_tally.h"

namespace zorfe {

class RatingReplay {
public:
    // lines: also keep each entrant's rating after each level played, for the page.
    explicit RatingReplay(bool lines);
    ~RatingReplay();
    RatingReplay(const RatingReplay&) = delete;
    RatingReplay& operator=(const RatingReplay&) = delete;

    // A round's levels in order, their players by the header places that `ids` turn into
    // entrant numbers, the first of them level `first_ordinal` of the tournament.
    void add_round(std::vector<LevelTakers> takers, const std::array<int, kMaxEntrants>& ids,
                   int64_t first_ordinal);

    // Once every round is handed over: each entrant's rating (and line), by entrant number.
    struct Rated {
        std::vector<SkillRating> ratings;
        std::vector<ChartLine> lines;
    };
    Rated finish();

private:
    struct Round {
        std::vector<LevelTakers> takers;
        std::array<int, kMaxEntrants> ids{};
        int64_t first_ordinal = 0;
    };
    void replay(const Round& round);
    void run();

    bool lines_;
    Rated rated_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Round> waiting_;
    bool closed_ = false;
    std::thread thread_;  // not started when no thread can be had: each round is then
                          // replayed as it is handed over
};

}  // namespace zorfe
