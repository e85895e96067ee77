// Work cut into jobs that run side by side on a few threads and are handed on one at a
// time in their order: the reading of a season's round files, the formatting of a long
// level listing. Only the jobs' own work runs in parallel; whatever they hand on is taken
// in order, so that the taker needs no lock of its own.
#pragma once

#include <cstddef>

namespace zorfe {

// A job's work or its hand-on, called with a context of the caller's own.
using JobStep = bool (*)(void* context, std::size_t job);

// The threads and turns of run_side_by_side, for steps given as plain functions.
void run_jobs_side_by_side(std::size_t jobs, void* context, JobStep work, JobStep hand_on,
                           unsigned most_threads);

// `work(i)` runs for each job i on one of up to `most_threads` threads (the calling
// thread among them) and must touch only what belongs to job i. `hand_on(i)` then runs
// for the jobs in the order 0, 1, 2, ..., one at a time, each after its own work and on
// the thread that did it, before that thread takes another job; false stops the rest
// (jobs not yet handed on are dropped, and no further job starts). Fewer threads than
// asked for, or none beside the caller, only make it slower. (The steps are taken as
// they are, not wrapped as std::function: each such wrapper of a lambda costs every run
// of the program a symbol to bind at start-up.)
template <typename Work, typename HandOn>
void run_side_by_side(std::size_t jobs, Work&& work, HandOn&& hand_on, unsigned most_threads = 8) {
    struct Steps {
        Work& work;
        HandOn& hand_on;
    } steps{work, hand_on};
    run_jobs_side_by_side(
        jobs, &steps,
        [](void* context, std::size_t job) {
            static_cast<Steps*>(context)->work(job);
            return true;
        },
        [](void* context, std::size_t job) {
            return static_cast<bool>(static_cast<Steps*>(context)->hand_on(job));
        },
        most_threads);
}

}  // namespace zorfe
