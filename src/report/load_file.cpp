#include "load_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "base/descriptor.h"
#include "base/file_io.h"
#include "roundfile/round_file_open.h"

namespace zorfe {
namespace {

// An open regular file of a size worth reading, or why not.
struct Opened {
    int fd = -1;
    std::string error;
    dev_t device = 0;
    ino_t inode = 0;
};

// Read as every reader reads a round file: no lock, so that no report holds up a run.
Opened open_round_file(const std::string& path) {
    const OpenedRoundFile file = zorfe::open_round_file(path, RoundAccess::read);
    Opened opened;
    opened.fd = file.fd;
    opened.error = file.error;
    opened.device = file.look.st_dev;
    opened.inode = file.look.st_ino;
    return opened;
}

// The file's bytes as read(2) gives them, refused once they pass the size limit (the
// file may grow while it is read).
class FileSource : public ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd) {}
    std::ptrdiff_t read_some(char* buffer, std::size_t size) override {
        const ssize_t n = file_io::read_some(fd_, buffer, size);
        if (n > 0) {
            total_ += static_cast<std::size_t>(n);
            if (total_ > kMaxRoundFileBytes) {
                too_large_ = true;
                errno = EFBIG;
                return -1;
            }
        }
        return n;
    }
    bool too_large() const { return too_large_; }

private:
    int fd_;
    std::size_t total_ = 0;
    bool too_large_ = false;
};

// A season is a few dozen files, each read through its own buffer: they are read side by
// side on up to this many threads.
constexpr unsigned kMaxReaders = 8;

// The readers take their turns by POSIX threads, a lock and a condition, used directly:
// the C++ thread library costs every run of the program (a recording run included) the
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

// As std::thread: a reader that throws ends the program rather than losing a file quietly.
template <typename Work>
void* run_reader(void* work) noexcept {
    (*static_cast<Work*>(work))();
    return nullptr;
}

}  // namespace

ReadRoundFile read_round_file(const std::string& path, const LevelSink& on_level) {
    ReadRoundFile file;
    const Opened opened = open_round_file(path);
    if (opened.fd < 0) {
        file.error = opened.error;
        return file;
    }
    const Descriptor fd(opened.fd);
    file.device = opened.device;
    file.inode = opened.inode;
    FileSource source(fd.get());
    file.scan = read_round_from(source, on_level);
    if (file.scan.read_error != 0) {
        file.error = source.too_large()
                         ? too_large_for_a_round_file()
                         : "cannot be read: " + file_io::reason(file.scan.read_error);
        return file;
    }
    file.readable = true;
    return file;
}

void read_round_files(const std::vector<std::string>& paths, bool with_levels,
                      const RoundFileHandler& on_file) {
    std::atomic<std::size_t> next{0};
    Turns turns;
    std::size_t handed_on = 0;  // files handed on so far, in order
    bool stopped = false;
    auto work = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++) {
            std::vector<StoredLevel> levels;
            LevelSink keep;
            if (with_levels)
                keep = [&levels](const StoredLevel& level) { levels.push_back(level); };
            {
                std::lock_guard<Turns> lock(turns);
                if (stopped) return;
            }
            const ReadRoundFile file = read_round_file(paths[i], keep);
            levels.resize(std::min(levels.size(), file.scan.levels));
            std::lock_guard<Turns> lock(turns);
            while (!stopped && handed_on != i) turns.wait();
            if (stopped) return;
            if (!on_file(i, file, levels)) stopped = true;
            ++handed_on;
            turns.notify_all();
        }
    };
    const auto cores = static_cast<unsigned>(std::max(1, get_nprocs()));
    const auto helpers =
        static_cast<unsigned>(std::min<std::size_t>({paths.size(), cores, kMaxReaders}));
    // Room for every thread first: a thread once started is always joined.
    std::vector<pthread_t> threads;
    threads.reserve(helpers);
    for (unsigned i = 1; i < helpers; ++i) {
        pthread_t thread{};
        // Fewer threads, or none: the files are read here all the same.
        if (pthread_create(&thread, nullptr, run_reader<decltype(work)>, &work) != 0) break;
        threads.push_back(thread);
    }
    work();
    for (pthread_t thread : threads) pthread_join(thread, nullptr);
}

}  // namespace zorfe
