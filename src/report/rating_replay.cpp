/*
 * Rounds pass through a mutex-guarded queue to one worker, which takes them first in, first out,
 * so that ratings build up in the order of the add_round calls. The results have no lock of their
 * own: the worker alone touches them until finish has joined it and moves them out. No round may
 * therefore be added after finish. Without a worker, add_round does the rating itself and the
 * queue stays empty.
 */
#include "rating_replay.h"

#include <algorithm>
#include <span>
#include <system_error>

namespace zorfe {

RatingReplay::RatingReplay(bool lines) : lines_(lines) {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // Slower, not wrong: the rounds are replayed on the thread that hands them over.
    }
}

RatingReplay::~RatingReplay() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        // Rounds not yet begun are dropped, so that giving up early waits for the one in hand at
        // most.
        waiting_.clear();
    }
    changed_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void RatingReplay::add_round(std::vector<LevelTakers> takers,
                             const std::array<int, kMaxEntrants>& ids, int64_t first_ordinal) {
    Round round{std::move(takers), ids, first_ordinal};
    if (!thread_.joinable()) {
        replay(round);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(std::move(round));
    }
    changed_.notify_one();
}

RatingReplay::Rated RatingReplay::finish() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    changed_.notify_one();
    if (thread_.joinable()) thread_.join();
    return std::move(rated_);
}

void RatingReplay::run() {
    for (;;) {
        Round round;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return closed_ || !waiting_.empty(); });
            // Empty here means closed too: rounds still queued at closing are replayed first,
            // which finish relies on.
            if (waiting_.empty()) return;
            round = std::move(waiting_.front());
            waiting_.pop_front();
        }
        // Outside the lock, so that add_round can queue more meanwhile.
        replay(round);
    }
}

void RatingReplay::replay(const Round& round) {
    // Room for every entrant of the round first: a rating does not move while it is rated.
    const int most = *std::max_element(round.ids.begin(), round.ids.end());
    // Only ever grows: with 4 ratings held, a highest id of 6 makes 7, the new ones at the
    // starting mean and spread.
    if (static_cast<std::size_t>(most) >= rated_.ratings.size()) {
        rated_.ratings.resize(static_cast<std::size_t>(most) + 1);
        if (lines_) rated_.lines.resize(static_cast<std::size_t>(most) + 1);
    }
    std::array<RatedPlayer, kMaxNodes> rated{};
    int64_t ordinal = round.first_ordinal;
    for (const LevelTakers& level : round.takers) {
        for (int p = 0; p < level.count(); ++p)
            rated[p] = {&rated_.ratings[static_cast<std::size_t>(round.ids[level.entrant(p)])],
                        level.place(p)};
        rate_level(std::span(rated.data(), static_cast<std::size_t>(level.count())));
        if (lines_) {
            for (int p = 0; p < level.count(); ++p)
                rated_.lines[static_cast<std::size_t>(round.ids[level.entrant(p)])].add(
                    ordinal, rated[p].rating->shown());
        }
        // Moves on even for a level without players, so later levels keep their numbers.
        ++ordinal;
    }
}

}  // namespace zorfe
