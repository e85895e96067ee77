/*
 * Joins the tallies of a tournament's rounds into one Standings model. add_round() turns a round's
 * header places into entrant numbers, then adds its levels, figures and pairs under those numbers;
 * ratings are handed to a RatingReplay and collected at the end. finish() ranks the entrants and
 * rewrites the indices that pairs and level rows hold, since the numbers used until then follow
 * first appearance and not rank. It leaves the builder empty, with the same detail and options.
 */
#include "standings.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <span>
#include <string_view>

#include "base/cp437.h"
#include "base/number.h"
#include "rating_replay.h"
#include "round_identity.h"
#include "text_encoding.h"

namespace zorfe {
namespace {

// The order of the two counts: (1, 2) gives 0x100000002 and (2, 1) gives 0x200000001, so each
// direction has its own entry.
uint64_t pair_key(int fragger, int fragged) {
    return static_cast<uint64_t>(static_cast<uint32_t>(fragger)) << 32 |
           static_cast<uint32_t>(fragged);
}

}  // namespace

// Entrants are numbered in the order they first appear until finish() puts them in
// standings order; a round's header is turned into those numbers once, so that joining
// a round costs its entrants and pairs, and, for the page, a few additions per level.
struct StandingsBuilder::Joined {
    StandingsDetail detail = StandingsDetail::totals;
    StandingsOptions options;
    Standings standings;
    std::map<std::string, int, std::less<>> id_of_name;
    // From pair_key() to an index into standings.head_to_head; an index stays good when that
    // vector grows, where a pointer would not.
    std::map<uint64_t, std::size_t> pair_at;
    std::unique_ptr<RatingReplay> ratings;  // when rated

    // The reference holds only until the next call that adds a pair, as push_back may move the
    // entries.
    HeadToHead& pair(int fragger, int fragged) {
        const auto [at, added] =
            pair_at.try_emplace(pair_key(fragger, fragged), standings.head_to_head.size());
        if (added) standings.head_to_head.push_back({fragger, fragged});
        return standings.head_to_head[at->second];
    }

    int id_of(std::string name) {
        const auto [at, added] =
            id_of_name.try_emplace(name, static_cast<int>(standings.entrants.size()));
        if (added) {
            EntrantStanding& entrant = standings.entrants.emplace_back();
            entrant.name = std::move(name);
            // The index of a round not yet appended: add_round() must number the entrants before
            // it adds the round's summary, or this would point one round too far.
            entrant.first_round = static_cast<int>(standings.rounds.size());
        }
        return at->second;
    }

    // The round's levels in order, for the page: each player's league points after it
    // (the tournament's figures stand at the round's start until the round's own are
    // added). The ratings are replayed by `ratings`, on a thread of their own.
    void replay_points(const RoundTally& round, const std::array<int, kMaxEntrants>& ids,
                       int64_t first_ordinal) {
        // This round's points so far, by place in its header. An entrant with 40 league points who
        // takes 5 and then 3 gets 45 and 48 on the line.
        std::array<int64_t, kMaxEntrants> round_points{};
        int64_t ordinal = first_ordinal;
        for (const LevelTakers& level : round.takers) {
            for (int p = 0; p < level.count(); ++p) {
                const int place = level.entrant(p);
                EntrantStanding& entrant = standings.entrants[ids[place]];
                round_points[place] += level.points(p);
                entrant.points_line.add(
                    ordinal, static_cast<double>(entrant.league_points + round_points[place]));
            }
            ++ordinal;
        }
    }

    // Relies on whole_levels being the round's first levels in order, so that index i gives both
    // the number in the file and the ordinal in the tournament.
    void keep_level_rows(const RoundTally& round, const std::array<int, kMaxEntrants>& ids,
                         int64_t first_ordinal, RoundSummary& summary) {
        for (std::size_t i = 0; i < round.whole_levels.size(); ++i) {
            const StoredLevel& level = round.whole_levels[i];
            LevelRow& row = summary.level_rows.emplace_back();
            row.ordinal = first_ordinal + static_cast<int64_t>(i);
            row.number = static_cast<int>(i) + 1;
            row.run = level.run;
            row.minutes = level.result.minutes;
            for (int slot = 0; slot < round.nodes; ++slot) {
                const int index = level.result.entrant[slot];
                if (index < 0 || index >= round.header.entrant_count) continue;  // never
                row.colours[slot] = {ids[index], level.result.frags[slot],
                                     level.result.totals[slot], level.result.place[slot],
                                     level.result.bonus[slot]};
            }
        }
    }
};

StandingsBuilder::StandingsBuilder(StandingsDetail detail, StandingsOptions options)
    : joined_(std::make_unique<Joined>()) {
    joined_->detail = detail;
    joined_->options = std::move(options);
    // Ranking by rating needs the ratings worked out, so that key turns them on even when the
    // option is off.
    if (std::find(joined_->options.rank_by.begin(), joined_->options.rank_by.end(),
                  RankKey::rating) != joined_->options.rank_by.end())
        joined_->options.ratings = true;
    joined_->standings.rank_by = joined_->options.rank_by;
    joined_->standings.rated = joined_->options.ratings;
}

// Defined here, where Joined is complete: the unique_ptr cannot delete it from the header, which
// only declares it.
StandingsBuilder::~StandingsBuilder() = default;

// The rounds passed to add_round() must be tallied with these needs: takers feed both the points
// lines and the ratings, while whole levels are read for the page alone.
TallyNeeds StandingsBuilder::needs() const {
    const bool page = joined_->detail == StandingsDetail::levels;
    return {page || joined_->options.ratings, page ? kLevelRowsPerRound : 0};
}

void StandingsBuilder::add_round(const std::string& file, const RoundTally& round) {
    Joined& j = *joined_;
    Standings& standings = j.standings;
    if (standings.rounds.empty()) standings.tournament = round.header.tournament_number;
    std::array<int, kMaxEntrants> ids{};
    for (int i = 0; i < round.header.entrant_count; ++i)
        ids[i] = j.id_of(std::string(name_text(round.header.entrants[i])));

    // Taken before standings.levels grows by this round: after 30 levels, the round's first level
    // is 31.
    const int64_t first_ordinal = standings.levels + 1;
    RoundSummary& summary = standings.rounds.emplace_back();
    summary.file = file;
    // Kept copies are not asked for, so a name such as ROUND012-T05.bak gives -1 here.
    summary.round_number = round_number_in_name(file);
    summary.runs = round.runs;
    summary.levels = round.levels;
    summary.nodes = round.nodes;
    // Has to run before the round's figures are added to the entrants below; otherwise the points
    // line would count the round's points twice.
    if (j.detail == StandingsDetail::levels) j.replay_points(round, ids, first_ordinal);
    if (standings.rated) {
        // The thread that replays the ratings starts with the first round it gets.
        if (!j.ratings)
            j.ratings = std::make_unique<RatingReplay>(j.detail == StandingsDetail::levels);
        j.ratings->add_round(round.takers, ids, first_ordinal);
    }
    if (j.detail == StandingsDetail::levels) j.keep_level_rows(round, ids, first_ordinal, summary);
    standings.levels += round.levels;

    // A pair met when both played one level; only those get a head-to-head entry.
    for (int place = 0; place < round.header.entrant_count; ++place) {
        // Only a place that is its own first_place adds its figures and its row of pairs. The
        // inner loop includes the place itself, which gives the diagonal.
        if (round.first_place[place] != place) continue;
        standings.entrants[ids[place]].add(round.entrants[place]);
        for (int other = 0; other < round.header.entrant_count; ++other) {
            if (round.pair_levels[place][other] == 0) continue;
            HeadToHead& met = j.pair(ids[place], ids[other]);
            met.levels += round.pair_levels[place][other];
            met.frags += round.pair_frags[place][other];
        }
    }
}

Standings StandingsBuilder::finish() {
    Standings standings = std::move(joined_->standings);
    std::vector<EntrantStanding>& entrants = standings.entrants;
    // Null when no ratings are wanted or no round was added. The results are indexed by first
    // appearance, so they must be stored before the entrants are reordered, and before the
    // ranking, which may use them.
    if (joined_->ratings) {
        RatingReplay::Rated rated = joined_->ratings->finish();
        for (std::size_t e = 0; e < entrants.size() && e < rated.ratings.size(); ++e) {
            entrants[e].rating = rated.ratings[e];
            if (e < rated.lines.size()) entrants[e].rating_line = std::move(rated.lines[e]);
        }
    }
    const Ranking ranking = rank_entrants(entrants, standings.head_to_head, standings.rank_by);
    // The inverse of ranking.order, from old number to new: an order of {2, 0, 1} gives positions
    // {1, 2, 0}.
    std::vector<int> position(entrants.size());
    std::vector<EntrantStanding> ordered;
    ordered.reserve(entrants.size());
    for (std::size_t i = 0; i < ranking.order.size(); ++i) {
        position[ranking.order[i]] = static_cast<int>(i);
        ordered.push_back(std::move(entrants[ranking.order[i]]));
        ordered.back().rank = ranking.rank[i];
    }
    entrants = std::move(ordered);

    for (HeadToHead& pair : standings.head_to_head) {
        pair.fragger = position[pair.fragger];
        pair.fragged = position[pair.fragged];
    }
    // Sorted only after the renumbering, since the order wanted is that of the new indices.
    std::sort(standings.head_to_head.begin(), standings.head_to_head.end(),
              [](const HeadToHead& a, const HeadToHead& b) {
                  return a.fragger != b.fragger ? a.fragger < b.fragger : a.fragged < b.fragged;
              });
    for (RoundSummary& round : standings.rounds) {
        for (LevelRow& row : round.level_rows) {
            for (int slot = 0; slot < round.nodes; ++slot)
                row.colours[slot].entrant = position[row.colours[slot].entrant];
        }
    }
    // Maps a folded name to its group's index. Entrants are visited in standings order, so groups
    // come out by their first entrant.
    std::map<std::string, std::size_t> alike_at;
    for (std::size_t e = 0; e < entrants.size(); ++e) {
        const auto [at, added] =
            alike_at.try_emplace(folded_name(entrants[e].name), alike_at.size());
        if (added) standings.alike_names.emplace_back();
        standings.alike_names[at->second].entrants.push_back(static_cast<int>(e));
    }
    // Groups of one go only after the loop, because erasing earlier would shift the indices held
    // in alike_at.
    std::erase_if(standings.alike_names,
                  [](const AlikeNames& alike) { return alike.entrants.size() < 2; });

    Joined& done = *joined_;
    // The old standings were moved from, so a new Joined takes over with its numbering starting
    // again at 0. `done` refers to the old one and must not be used once joined_ is replaced.
    auto fresh = std::make_unique<Joined>();
    fresh->detail = done.detail;
    fresh->options = done.options;
    fresh->standings.rank_by = done.options.rank_by;
    fresh->standings.rated = done.options.ratings;
    joined_ = std::move(fresh);
    return standings;
}

std::string alike_names_text(const Standings& standings, const AlikeNames& alike) {
    std::string text;
    for (std::size_t i = 0; i < alike.entrants.size(); ++i) {
        const EntrantStanding& entrant = standings.entrants[alike.entrants[i]];
        // Three entrants read "A (...), B (...) and C (...)": the last gets " and ", the ones
        // between a comma.
        if (i > 0) text += i + 1 == alike.entrants.size() ? " and " : ", ";
        text += name_utf8(entrant.name) + " (" +
                valid_utf8(standings.rounds[entrant.first_round].file) + ")";
    }
    return text + " may be one entrant: the names differ only in case or accents, and count as " +
           (alike.entrants.size() == 2 ? "two" : std::to_string(alike.entrants.size())) +
           " entrants (zorfe --rename FILE OLD NEW makes them one)";
}

}  // namespace zorfe
