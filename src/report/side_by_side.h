// Work cut into jobs that run side by side on a few threads and are handed on one at a
// time in their order: the reading of a season's round files, the formatting of a long
// level listing. Only the jobs' own work runs in parallel; whatever they hand on is taken
// in order, so that the taker needs no lock of its own.
#pragma once

#include <cstddef>

namespace zorfe {

// The jobs of run_side_by_side as the threads see them.
class SideBySideJobs {
public:
    // Job `job`'s own work, on whichever thread takes it.
    virtual void work(std::size_t job) = 0;
    // Job `job` handed on, in order; false stops the rest.
    virtual bool hand_on(std::size_t job) = 0;

protected:
    ~SideBySideJobs() = default;
};

// The threads and turns of run_side_by_side.
void run_jobs_side_by_side(std::size_t jobs, SideBySideJobs& steps, unsigned most_threads);

// `work_of(i)` runs for each job i on one of up to `most_threads` threads (the calling
// thread among them) and must touch only what belongs to job i. `hand_on_of(i)` then runs
// for the jobs in the order 0, 1, 2, ..., one at a time, each after its own work and on
// the thread that did it, before that thread takes another job; false stops the rest
// (jobs not yet handed on are dropped, and no further job starts). Fewer threads than
// asked for, or none beside the caller, only make it slower. (The steps are taken as
// they are, not wrapped as std::function: each such wrapper of a lambda costs every run
// of the program a symbol to bind at start-up.)
template <typename Work, typename HandOn>
void run_side_by_side(std::size_t jobs, Work&& work_of, HandOn&& hand_on_of,
                      unsigned most_threads = 8) {
    class Steps final : public SideBySideJobs {
    public:
        Steps(Work& w, HandOn& h) : work_(w), hand_on_(h) {}
        void work(std::size_t job) override { work_(job); }
        bool hand_on(std::size_t job) override { return static_cast<bool>(hand_on_(job)); }

    private:
        Work& work_;
        HandOn& hand_on_;
    } steps(work_of, hand_on_of);
    run_jobs_side_by_side(jobs, steps, most_threads);
}

}  // namespace zorfe
