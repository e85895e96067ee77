// The round file on disk across runs: exact bytes after each run, header updates in place
// and by rewriting, the run's lock, refusals that leave the file alone, racing creators
// and appends that cannot be written whole.
#include "roundfile/round_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/round_states.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

using worked_example::header;
const std::string kHeader1 = header(1);
const std::string kHeader2 = header(2);
const std::string& kBlock1 = worked_example::kBlock1;
const std::string& kBlock2 = worked_example::kBlock2;
const std::string& kSeparator = worked_example::kSeparator;
const std::string kOneNode = "9\r\n0 5 -5 1 2\r\n\r\n";  // a block of one node

std::string separators(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += kSeparator;
    return text;
}
constexpr const char* kName = "ROUND012.T03";

struct Umask {
    explicit Umask(mode_t mask) : old(umask(mask)) {}
    ~Umask() { umask(old); }
    mode_t old;
};

struct stat status_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// One later run on an existing file, as far as the header and separator go; the block is
// appended when given.
RoundState run_on_existing(const std::string& path, const char* block = nullptr) {
    RoundFile file(path);
    const RoundFile::Found found = file.open_or_create();
    EXPECT_TRUE(found);
    if (!found) return {};
    RoundState state;
    const RoundFile::RunInFile started =
        file.count_level_up(state, file.read_for_append(state, *found.existing()));
    if (block) {
        EXPECT_TRUE(file.append(block, started));
    }
    EXPECT_TRUE(file.close());
    return state;
}

// The refusal of a file that another RoundFile of this very process holds: the lock names
// the process that holds it.
std::string in_use_here() {
    std::string name = read_file("/proc/self/comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return "is in use by the program " + name + " (process " + std::to_string(getpid()) +
           ", user " + getpwuid(geteuid())->pw_name + "); try again once it has ended";
}

// The message of the RoundFileError that the call throws; empty when it throws none.
template <typename Call>
std::string refusal(Call call) {
    try {
        call();
    } catch (const RoundFileError& error) {
        return error.what();
    }
    return {};
}

TEST(RoundFile, WorkedExampleFileAfterEachRun) {
    const Umask mask(022);
    TempDir dir;
    const std::string path = dir.file(kName);

    RoundFile first(path);
    const RoundFile::Found found = first.open_or_create();
    ASSERT_FALSE(found);
    // The file appears only with its header.
    EXPECT_FALSE(file_exists(path));
    RoundState state = worked_example_state();
    const RoundFile::RunInFile started = first.write_new_header(state, *found.new_file());
    EXPECT_TRUE(first.append("15\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n", started));
    EXPECT_TRUE(first.close());
    EXPECT_TRUE(first.close());
    EXPECT_EQ(read_file(path), kHeader1 + kBlock1);
    EXPECT_EQ(read_file(path).size(), 71u);
    EXPECT_EQ(status_of(path).st_mode & 07777, 0644u);

    const RoundState second = run_on_existing(path, "20\n1 0 5 5 1 8\n3 2 2 0 2 2\n\n");
    EXPECT_EQ(second.level_number, 1);
    EXPECT_EQ(second.entrant_count, 4);
    EXPECT_EQ(name_text(second.entrants[2]), "CHARLIE");
    EXPECT_EQ(read_file(path), kHeader2 + kBlock1 + kSeparator + kBlock2);
    EXPECT_EQ(read_file(path).size(), 107u);

    EXPECT_EQ(run_on_existing(path).level_number, 2);  // abandoned: no block
    EXPECT_EQ(read_file(path), header(3) + kBlock1 + kSeparator + kBlock2 + kSeparator);
    EXPECT_EQ(read_file(path).size(), 111u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{kName});
}

TEST(RoundFile, SameLengthUpdateIsInPlaceAndKeepsEveryByteAfterTheHeader) {
    // Bytes that mean nothing to the format are kept all the same.
    const std::string rest = "15\r\n2 1 7 6 1 6\r\n0 \x01\xff 4 0 4 2 3\r\n\r\n";
    const struct {
        std::string before, after;
        int abandoned;  // runs after the first, each only its separator
    } cases[] = {
        {kHeader1, kHeader2, 0},
        {header(8), header(9), 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        TempDir dir;
        const std::string path = dir.file(kName);
        std::string runs = rest;
        for (int i = 0; i < c.abandoned; ++i) runs += kSeparator;
        write_file(path, c.before + runs);
        const ino_t inode = status_of(path).st_ino;
        {
            RoundFile file(path);
            const RoundFile::Found found = file.open_or_create();
            ASSERT_TRUE(found);
            RoundState state;
            file.count_level_up(state, file.read_for_append(state, *found.existing()));
            RoundFile second(path);
            EXPECT_EQ(refusal([&] { second.open_or_create(); }), in_use_here());
        }
        EXPECT_EQ(read_file(path), c.after + runs + kSeparator);
        EXPECT_EQ(status_of(path).st_ino, inode);
    }
}

TEST(RoundFile, UpdateThatChangesTheLengthRewritesTheFileAndKeepsTheRest) {
    const struct {
        const char* what;
        std::string before, after;
    } cases[] = {
        {"level field gains a digit", header(9) + kBlock1 + separators(8),
         header(10) + kBlock1 + separators(8)},
        {"header with LF alone", "3 4 ALPHA BRAVO CHARLIE DELTA \n1 2\n\n" + kBlock1,
         kHeader2 + kBlock1},
        {"other spacing, shorter", "3  0\t\r\n 1  1 \r\n\r\n" + kOneNode,
         "3 0 \r\n2 1\r\n\r\n" + kOneNode},
        {"no closing empty line", "3 0 \r\n1 1\r\n" + kOneNode, "3 0 \r\n2 1\r\n\r\n" + kOneNode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file(kName);
        write_file(path, c.before);
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        const struct stat before = status_of(path);
        {
            RoundFile file(path);
            const RoundFile::Found found = file.open_or_create();
            ASSERT_TRUE(found);
            RoundState state;
            const RoundFile::RunInFile started =
                file.count_level_up(state, file.read_for_append(state, *found.existing()));
            // The run's lock moved to the new file along with the name.
            RoundFile second(path);
            EXPECT_EQ(refusal([&] { second.open_or_create(); }), in_use_here());
            EXPECT_TRUE(file.append("5\n", started));
            EXPECT_TRUE(file.close());
        }
        EXPECT_EQ(read_file(path), c.after + kSeparator + "5\r\n");
        const struct stat after = status_of(path);
        EXPECT_NE(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{kName});
    }
}

// What follows a Ctrl-Z is unreadable, so a final one (an editor's end-of-file mark) is
// dropped before the run appends; the level it records can be read back.
TEST(RoundFile, AFinalCtrlZGivesWayToWhatIsAppended) {
    for (const std::string ending : {"\x1A", "\x1A\x1A"}) {
        TempDir dir;
        const std::string path = dir.file(kName);
        write_file(path, kHeader1 + kBlock1 + ending);
        run_on_existing(path, "20\n1 0 5 5 1 8\n3 2 2 0 2 2\n\n");
        EXPECT_EQ(read_file(path), kHeader2 + kBlock1 + kSeparator + kBlock2);
    }
    // A header with nothing after it but the mark.
    TempDir dir;
    const std::string path = dir.file(kName);
    write_file(path, kHeader1 + "\x1A");
    run_on_existing(path);
    EXPECT_EQ(read_file(path), kHeader2 + kSeparator);
}

TEST(RoundFile, UnusableFilesAreRefusedAndLeftAsTheyWere) {
    const std::string bytes = kHeader1 + kBlock1;
    const struct {
        const char* what;
        std::string error;
        void (*set_up)(const std::string& path, const std::string& bytes);
    } cases[] = {
        {"read-only", "is read-only",
         [](const std::string& path, const std::string& b) {
             write_file(path, b);
             chmod(path.c_str(), 0444);
         }},
        {"a folder", "is a folder, not a round file",
         [](const std::string& path, const std::string&) { mkdir(path.c_str(), 0755); }},
        {"a FIFO", "is not a regular file",
         [](const std::string& path, const std::string&) { mkfifo(path.c_str(), 0644); }},
        {"a symbolic link", "is a symbolic link, not a regular file",
         [](const std::string& path, const std::string& b) {
             write_file(path + ".real", b);
             symlink((path + ".real").c_str(), path.c_str());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file(kName);
        c.set_up(path, bytes);
        const std::vector<std::string> entries = dir.entries();
        RoundFile file(path);
        EXPECT_EQ(refusal([&] { file.open_or_create(); }), c.error);
        // Nothing is held: the next run meets the same refusal, not the lock.
        RoundFile next(path);
        EXPECT_EQ(refusal([&] { next.open_or_create(); }), c.error);
        EXPECT_EQ(dir.entries(), entries);
        const std::string target = std::string(c.what) == "a symbolic link" ? path + ".real" : path;
        const struct stat st = status_of(target);
        if (S_ISREG(st.st_mode)) {
            EXPECT_EQ(read_file(target), bytes);
        }
    }
}

TEST(RoundFile, FileInUseOrWithADamagedHeaderIsLeftAsItWas) {
    TempDir dir;
    const std::string path = dir.file(kName);
    write_file(path, kHeader1 + kBlock1);

    // A reader's lock holds nobody up: only one that may write the file can lock it.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    RoundFile not_locked(path);
    EXPECT_TRUE(not_locked.open_or_create());
    EXPECT_TRUE(not_locked.close());
    close(fd);

    RoundFile holder(path);
    ASSERT_TRUE(holder.open_or_create());
    RoundFile second(path);
    EXPECT_EQ(refusal([&] { second.open_or_create(); }), in_use_here());
    // A writer of an earlier version, which locks the round file itself, is kept out too.
    const int older = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(older, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    EXPECT_NE(fcntl(older, F_OFD_SETLK, &lock), 0);
    close(older);
    EXPECT_TRUE(holder.close());
    EXPECT_EQ(read_file(path), kHeader1 + kBlock1);

    const std::string damaged = "3 4 ALPHA BRAVO\r\n";
    write_file(path, damaged);
    RoundFile file(path);
    const RoundFile::Found found = file.open_or_create();
    ASSERT_TRUE(found);
    RoundState state;
    EXPECT_EQ(refusal([&] { file.read_for_append(state, *found.existing()); }),
              "4 entrants, but 2 names");
    EXPECT_TRUE(file.close());
    EXPECT_EQ(read_file(path), damaged);
}

TEST(RoundFile, LongHeaderIsWrittenAgainAndAnEndlessOneRefused) {
    TempDir dir;
    const std::string path = dir.file(kName);
    // A header spread over more than a buffer's piece, then a long file after it.
    std::string rest = kOneNode;
    int runs = 1;
    for (; rest.size() < 300000; ++runs) rest += kSeparator + kOneNode;
    const std::string spread =
        "3 1" + std::string(10000, ' ') + "ALPHA\r\n" + std::to_string(runs) + " 1\r\n\r\n";
    write_file(path, spread + rest);
    RoundState state = run_on_existing(path);
    EXPECT_EQ(name_text(state.entrants[0]), "ALPHA");
    EXPECT_EQ(read_file(path),
              "3 1 ALPHA \r\n" + std::to_string(runs + 1) + " 1\r\n\r\n" + rest + kSeparator);

    const std::string endless = "3 1 ALPHA \r\n1" + std::string(200000, '0');
    write_file(path, endless);
    RoundFile file(path);
    const RoundFile::Found found = file.open_or_create();
    ASSERT_TRUE(found);
    EXPECT_EQ(refusal([&] { file.read_for_append(state, *found.existing()); }),
              "the header is cut short: it has 1 of its 3 lines");
    EXPECT_TRUE(file.close());
    EXPECT_EQ(read_file(path), endless);
}

TEST(RoundFile, OfRacingCreatorsExactlyOneCreatesTheFile) {
    constexpr int kRunners = 6;
    for (int round = 0; round < 20; ++round) {
        TempDir dir;
        const std::string path = dir.file(kName);
        std::vector<std::unique_ptr<RoundFile>> files;
        for (int i = 0; i < kRunners; ++i) files.push_back(std::make_unique<RoundFile>(path));
        std::vector<std::string> outcome(kRunners);
        std::latch start(kRunners);
        std::vector<std::thread> runners;
        for (int i = 0; i < kRunners; ++i) {
            runners.emplace_back([&, i] {
                start.arrive_and_wait();
                try {
                    outcome[i] = files[i]->open_or_create() ? "opened" : "created";
                } catch (const RoundFileError& error) {
                    outcome[i] = error.what();
                }
            });
        }
        for (auto& runner : runners) runner.join();
        // The creator still holds its lock, so every other run is turned away; the file
        // itself appears only with its header.
        EXPECT_EQ(std::count(outcome.begin(), outcome.end(), "created"), 1);
        EXPECT_EQ(std::count(outcome.begin(), outcome.end(), in_use_here()), kRunners - 1);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{});
    }
}

TEST(RoundFile, RemovingANewFileRemovesOnlyThatFile) {
    TempDir dir;
    const std::string path = dir.file(kName);
    RoundFile file(path);
    ASSERT_FALSE(file.open_or_create());
    file.remove_new_file();
    EXPECT_FALSE(file_exists(path));

    // The lock went with it, so the next run takes it; someone put another file in its
    // place meanwhile: that one stays.
    RoundFile again(path);
    ASSERT_FALSE(again.open_or_create());
    write_file(path + ".other", "other");
    ASSERT_EQ(rename((path + ".other").c_str(), path.c_str()), 0);
    again.remove_new_file();
    EXPECT_EQ(read_file(path), "other");

    // An existing file is never removed.
    write_file(path, kHeader1);
    RoundFile existing(path);
    ASSERT_TRUE(existing.open_or_create());
    existing.remove_new_file();
    EXPECT_EQ(read_file(path), kHeader1);
}

// Holds the file size limit low for the length of a scope, with the signal that would
// end the process ignored, so that a write fails part of the way through.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit low = old_;
        low.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &low);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t old_handler_{};
};

TEST(RoundFile, AppendThatCannotBeWrittenWholeLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string path = dir.file(kName);
    write_file(path, kHeader1 + kBlock1);
    RoundFile file(path);
    const RoundFile::Found found = file.open_or_create();
    ASSERT_TRUE(found);
    RoundState state;
    const RoundFile::RunInFile started =
        file.count_level_up(state, file.read_for_append(state, *found.existing()));
    const std::string before = read_file(path);
    {
        const FileSizeLimit limit(before.size() + 10);
        EXPECT_FALSE(file.append("20\n1 0 5 5 1 8\n3 2 2 0 2 2\n\n", started));
    }
    EXPECT_EQ(read_file(path), before);
    EXPECT_FALSE(file.close());
    EXPECT_FALSE(file.close());

    // A new file whose header cannot be written is taken away again.
    TempDir other;
    const std::string new_path = other.file(kName);
    RoundFile fresh(new_path);
    const RoundFile::Found fresh_found = fresh.open_or_create();
    ASSERT_FALSE(fresh_found);
    {
        const FileSizeLimit limit(5);
        EXPECT_EQ(refusal([&] { fresh.write_new_header(state, *fresh_found.new_file()); }),
                  "cannot be created: File too large");
    }
    fresh.remove_new_file();
    EXPECT_FALSE(file_exists(new_path));
    EXPECT_EQ(other.entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace zorfe::test
