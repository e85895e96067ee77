#include "side_by_side.h"

#include <pthread.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace zorfe {
namespace {

// The jobs take their turns by POSIX threads, a lock and a condition, used directly: the
// C++ thread library costs every run of the program (a recording run included) the
// binding of its symbols at start-up, for these few calls.
class Turns {
public:
    Turns() = default;
    ~Turns() {
        pthread_cond_destroy(&changed_);
        pthread_mutex_destroy(&lock_);
    }
    Turns(const Turns&) = delete;
    Turns& operator=(const Turns&) = delete;

    void lock() { pthread_mutex_lock(&lock_); }
    void unlock() { pthread_mutex_unlock(&lock_); }
    // Only while locked; locked again on return.
    void wait() { pthread_cond_wait(&changed_, &lock_); }
    void notify_all() { pthread_cond_broadcast(&changed_); }

private:
    pthread_mutex_t lock_ = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed_ = PTHREAD_COND_INITIALIZER;
};

// As std::thread: a job that throws ends the program rather than losing its work quietly
// (no handler is found above the thread's start, so the exception ends it there).
template <typename Work>
void* run_thread(void* work) {
    (*static_cast<Work*>(work))();
    return nullptr;
}

}  // namespace

void run_jobs_side_by_side(std::size_t jobs, SideBySideJobs& steps, unsigned most_threads) {
    std::atomic<std::size_t> next{0};
    Turns turns;
    std::size_t handed_on = 0;  // jobs handed on so far, in order
    bool stopped = false;
    auto take_jobs = [&] {
        for (std::size_t i = next++; i < jobs; i = next++) {
            {
                std::lock_guard<Turns> lock(turns);
                if (stopped) return;
            }
            steps.work(i);
            std::lock_guard<Turns> lock(turns);
            while (!stopped && handed_on != i) turns.wait();
            if (stopped) return;
            if (!steps.hand_on(i)) stopped = true;
            ++handed_on;
            turns.notify_all();
        }
    };
    const auto cores = static_cast<unsigned>(std::max(1, get_nprocs()));
    const auto threads_wanted =
        static_cast<unsigned>(std::min<std::size_t>({jobs, cores, std::max(1u, most_threads)}));
    // Room for every thread first: a thread once started is always joined.
    std::vector<pthread_t> threads;
    threads.reserve(threads_wanted);
    for (unsigned i = 1; i < threads_wanted; ++i) {
        pthread_t thread{};
        // Fewer threads, or none: the jobs are done here all the same.
        if (pthread_create(&thread, nullptr, run_thread<decltype(take_jobs)>, &take_jobs) != 0)
            break;
        threads.push_back(thread);
    }
    take_jobs();
    for (pthread_t thread : threads) pthread_join(thread, nullptr);
}

}  // namespace zorfe
