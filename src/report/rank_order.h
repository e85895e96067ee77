// The order of the standings: the keys a league ranks its entrants by, in turn, the
// entrant's name always breaking what they leave tied, and the ranks that order gives
// (entrants equal on every key share a rank, the next rank is skipped).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorfe {

enum class RankKey { points, frags, others, taken, self, firsts, places, average, h2h, rating };

using RankOrder = std::vector<RankKey>;

// The order of the standings unless another is asked for. (A function, not a global: a
// global with a destructor would cost every run of the program its registration.)
inline RankOrder default_rank_order() { return {RankKey::points, RankKey::frags}; }

// As the command line and the JSON write it: "points", "h2h", ...
std::string_view rank_key_name(RankKey key);
std::optional<RankKey> rank_key_named(std::string_view name);
// Every key's name, for a message: "points, frags, ... or rating".
std::string rank_key_names();
// The order in words for a reader of the standings: "Ranked by league points, then
// frags, then name; entrants equal on all but the name share a rank."
std::string rank_order_sentence(const RankOrder& order);

struct EntrantStanding;
struct HeadToHead;

// The positions in standings order (indices into `entrants`, the first ranked first) and
// the rank at each position. `pairs` are the head-to-head sums between the entrants.
struct Ranking {
    std::vector<int> order;
    std::vector<int> rank;
};
Ranking rank_entrants(const std::vector<EntrantStanding>& entrants,
                      const std::vector<HeadToHead>& pairs, const RankOrder& order);

}  // namespace zorfe
