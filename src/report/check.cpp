#include "check.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "load_file.h"

namespace zorfe {
namespace {

// A season is a few dozen files, each read on its own through its own buffer: they are
// read side by side on up to this many threads, and reported in the order given.
constexpr unsigned kMaxReaders = 8;

std::vector<ReadRoundFile> read_all(const std::vector<std::string>& paths) {
    std::vector<ReadRoundFile> files(paths.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++)
            files[i] = read_round_file(paths[i], nullptr);
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto helpers =
        static_cast<unsigned>(std::min<std::size_t>({paths.size(), cores, kMaxReaders})) - 1;
    std::vector<std::thread> threads;
    try {
        for (unsigned i = 0; i < helpers; ++i) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No thread to be had: the files are read here all the same.
    }
    work();
    for (std::thread& thread : threads) thread.join();
    return files;
}

}  // namespace

void write_problems(const std::string& path, const std::vector<RoundProblem>& problems,
                    std::ostream& out) {
    for (const RoundProblem& problem : problems)
        out << path << ':' << problem.line << ": " << problem.what << '\n';
}

int check_round_files(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
    int status = 0;
    const std::vector<ReadRoundFile> files = read_all(paths);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const ReadRoundFile& file = files[i];
        if (!file.readable) {
            err << "zorfe: " << paths[i] << ": cannot be read: " << file.error << '\n';
            status = 2;
            continue;
        }
        write_problems(paths[i], file.scan.problems, out);
        if (!file.scan.ok() && status == 0) status = 1;
    }
    out.flush();
    return status;
}

}  // namespace zorfe
