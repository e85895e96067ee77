// Work cut into jobs that run side by side on a few threads and are handed on one at a
// time in their order: the reading of a season's round files, the formatting of a long
// level listing. Only the jobs' own work runs in parallel; whatever they hand on is taken
// in order, so that the taker needs no lock of its own.
#pragma once

#include <cstddef>
#include <functional>

namespace zorfe {

// `work(i)` runs for each job i on one of up to `most_threads` threads (the calling
// thread among them) and must touch only what belongs to job i. `hand_on(i)` then runs
// for the jobs in the order 0, 1, 2, ..., one at a time, each after its own work and on
// the thread that did it, before that thread takes another job; false
// stops the rest (jobs not yet handed on are dropped, and no further job starts). Fewer
// threads than asked for, or none beside the caller, only make it slower.
void run_side_by_side(std::size_t jobs, const std::function<void(std::size_t)>& work,
                      const std::function<bool(std::size_t)>& hand_on, unsigned most_threads = 8);

}  // namespace zorfe
