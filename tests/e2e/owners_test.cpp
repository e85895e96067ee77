// Round files and other users, through the built binary started as root and as ordinary
// users: a file that another user planted or may change is refused and left as it is; a
// file that a group shares is written in place, and rewritten only by someone who can
// keep its owner, group and mode as they are; what zorfe makes is the running user's.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"
#include "zorfe_process.h"

namespace zorfe::test {
namespace {

using namespace worked_example;

constexpr uid_t kOwner = 4101;   // who made the round file
constexpr uid_t kMember = 4102;  // another member of the league's group
constexpr uid_t kStranger = 4103;
constexpr gid_t kLeague = 4200;
constexpr gid_t kStrangers = 4300;

const std::vector<std::string> kArgs = {"3", "12"};

struct stat status_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

void plant(const std::string& path, const std::string& bytes, uid_t uid, gid_t gid, mode_t mode) {
    write_file(path, bytes);
    ASSERT_EQ(chown(path.c_str(), uid, gid), 0);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// A shared folder, as /tmp is: everyone may make files in it, and only remove their own.
struct SharedFolder {
    TempDir dir;
    SharedFolder() { chmod(dir.path().c_str(), 01777); }
    std::string file(const std::string& name) const { return dir.file(name); }
    RunResult run_as(uid_t uid, gid_t gid, const std::vector<std::string>& args,
                     const std::string& input) const {
        Launch launch{dir.path(), args, ZORFE_BINARY, {}, RLIM_INFINITY};
        launch.uid = uid;
        launch.gid = gid;
        launch.groups = {gid};
        return run_launch(launch, input);
    }
};

const std::string kLockName = std::string(".") + kFileName + ".lock";

// Another user holding a lock of one kind on a file while the scope lasts: a process of
// its own, as a reader of the league's files would be.
class ReadersLock {
public:
    enum Kind { flock_shared, flock_exclusive, posix_read, ofd_read };

    ReadersLock(const std::string& path, Kind kind, uid_t uid, gid_t gid) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(done_) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(done_[1]);
            char outcome = 'x';  // could not even open it
            if (setgroups(1, &gid) == 0 && setgid(gid) == 0 && setuid(uid) == 0) {
                const int fd = open(path.c_str(), O_RDONLY);
                if (fd >= 0) outcome = take(fd, kind) ? 'l' : 'n';
            }
            if (write(ready[1], &outcome, 1) != 1) _exit(1);
            char end;
            if (read(done_[0], &end, 1) < 0) _exit(1);
            _exit(0);
        }
        close(ready[1]);
        close(done_[0]);
        if (read(ready[0], &outcome_, 1) != 1) outcome_ = '?';
        close(ready[0]);
    }
    ~ReadersLock() {
        close(done_[1]);
        if (child_ > 0) waitpid(child_, nullptr, 0);
    }
    ReadersLock(const ReadersLock&) = delete;
    ReadersLock& operator=(const ReadersLock&) = delete;

    bool locked() const { return outcome_ == 'l'; }
    bool opened() const { return outcome_ == 'l' || outcome_ == 'n'; }

private:
    static bool take(int fd, Kind kind) {
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        switch (kind) {
            case flock_shared:
                return flock(fd, LOCK_SH | LOCK_NB) == 0;
            case flock_exclusive:
                return flock(fd, LOCK_EX | LOCK_NB) == 0;
            case posix_read:
                return fcntl(fd, F_SETLK, &lock) == 0;
            case ofd_read:
                return fcntl(fd, F_OFD_SETLK, &lock) == 0;
        }
        return false;
    }

    pid_t child_ = -1;
    int done_[2] = {-1, -1};
    char outcome_ = '?';
};

#define NEEDS_ROOT() \
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as other users"

TEST(Owners, AFileThatAnotherUserPlantedOrMayChangeIsRefused) {
    NEEDS_ROOT();
    const struct {
        const char* what;
        std::string bytes;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        std::string why;
    } cases[] = {
        {"an empty file of another user that everyone may write", "", kStranger, kStrangers, 0666,
         "is writable by every user (mode 0666); zorfe writes only to a round file that others "
         "cannot change"},
        {"a round file of another user and group", kAfterRun1, kStranger, kStrangers, 0644,
         "belongs to another user (uid 4103, gid 4300); zorfe writes only to a round file of "
         "your user or group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // As a member of the league, and as root, whom the permissions do not bind.
        for (const uid_t user : {kOwner, uid_t{0}})
            for (const std::vector<std::string>& args :
                 {kArgs, std::vector<std::string>{"--correct", kFileName, "1"},
                  std::vector<std::string>{"--remove", kFileName, "1"}}) {
                SCOPED_TRACE(user);
                SharedFolder folder;
                const std::string path = folder.file(kFileName);
                plant(path, c.bytes, c.uid, c.gid, c.mode);
                const RunResult run = folder.run_as(user, user == 0 ? 0 : kLeague, args,
                                                    args == kArgs ? kRun1Input : "y\n");
                EXPECT_EQ(run.status, 2) << args[0];
                EXPECT_EQ(run.err, "zorfe: ROUND012.T03: " + c.why + "\n") << args[0];
                EXPECT_EQ(read_file(path), c.bytes);
                EXPECT_EQ(status_of(path).st_uid, c.uid);
                EXPECT_EQ(folder.dir.entries(), std::vector<std::string>{kFileName});
            }
    }
}

// One's own round file that every user may write needs no other user to make: run as the
// user who runs the tests, and as root also as a member of the league and as root.
TEST(Owners, TheUsersOwnFileThatEveryUserMayWriteIsRefused) {
    const bool root = geteuid() == 0;
    const std::vector<uid_t> users = root ? std::vector<uid_t>{kOwner, 0} : std::vector<uid_t>{};
    for (const std::vector<std::string>& args :
         {kArgs, std::vector<std::string>{"--correct", kFileName, "1"},
          std::vector<std::string>{"--remove", kFileName, "1"}}) {
        for (std::size_t i = 0; i < std::max<std::size_t>(users.size(), 1); ++i) {
            SCOPED_TRACE(args[0]);
            SharedFolder folder;
            const std::string path = folder.file(kFileName);
            write_file(path, kAfterRun1);
            ASSERT_EQ(chmod(path.c_str(), 0646), 0);
            const std::string input = args == kArgs ? kRun2Input : "y\n";
            RunResult run;
            if (root) {
                SCOPED_TRACE(users[i]);
                ASSERT_EQ(chown(path.c_str(), kOwner, kLeague), 0);
                run = folder.run_as(users[i], users[i] == 0 ? 0 : kLeague, args, input);
            } else {
                run = run_zorfe(folder.dir.path(), args, input);
            }
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err,
                      "zorfe: ROUND012.T03: is writable by every user (mode 0646); zorfe writes "
                      "only to a round file that others cannot change\n");
            EXPECT_EQ(read_file(path), kAfterRun1);
            EXPECT_EQ(status_of(path).st_mode & 07777, 0646u);
            EXPECT_EQ(folder.dir.entries(), std::vector<std::string>{kFileName});
        }
    }
}

TEST(Owners, AGroupsRoundIsWrittenInPlaceAndRewrittenOnlyWithItsOwnerKept) {
    NEEDS_ROOT();
    SharedFolder folder;
    const std::string path = folder.file(kFileName);
    plant(path, kAfterRun1, kOwner, kLeague, 02664);

    // Another member of the group records in place: the file stays its owner's.
    RunResult run = folder.run_as(kMember, kLeague, kArgs, kRun2Input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(path), kAfterRun2);
    EXPECT_EQ(status_of(path).st_uid, kOwner);

    // A correction writes a new file in its place: by the member it would change hands
    // (and lose or pass on the set-group-id bit), so it is refused before anything is typed.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--correct", kFileName, "1"},
          std::vector<std::string>{"--remove", kFileName, "1"}}) {
        run = folder.run_as(kMember, kLeague, args, "y\n");
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.err,
                  "zorfe: ROUND012.T03: belongs to uid 4101 and gid 4200; rewritten by "
                  "you it would change hands, so only its owner can change it this "
                  "way\n");
        EXPECT_EQ(read_file(path), kAfterRun2);
    }
    // By its owner it keeps owner, group and mode exactly.
    run = folder.run_as(kOwner, kLeague, {"--remove", kFileName, "1"}, "y\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const struct stat after = status_of(path);
    EXPECT_EQ(after.st_uid, kOwner);
    EXPECT_EQ(after.st_gid, kLeague);
    EXPECT_EQ(after.st_mode & 07777, 02664u);
    EXPECT_EQ(read_file(path), header(2) + kSeparator + kBlock2);

    // A header that gains a digit is rewritten too: the member's run is refused, nothing
    // changed; the owner's goes in with the owner and mode kept.
    std::string file = header(9) + kBlock1;
    for (int i = 0; i < 8; ++i) file += kSeparator;
    plant(path, file, kOwner, kLeague, 0664);
    run = folder.run_as(kMember, kLeague, kArgs, kRun2Input);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("only its owner can change it this way"), std::string::npos) << run.err;
    EXPECT_EQ(read_file(path), file);
    run = folder.run_as(kOwner, kLeague, kArgs, kRun2Input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(status_of(path).st_uid, kOwner);
    EXPECT_EQ(status_of(path).st_mode & 07777, 0664u);
}

// Every file zorfe makes is the running user's, with the mode that the umask gives, never
// one that every user may write.
TEST(Owners, WhatZorfeMakesIsTheRunningUsersWithTheUmasksMode) {
    NEEDS_ROOT();
    for (const mode_t mask : {mode_t{022}, mode_t{002}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        const mode_t old = umask(mask);
        SharedFolder folder;
        const RunResult run = folder.run_as(kOwner, kLeague, kArgs, kRun1Input);
        umask(old);
        EXPECT_EQ(run.status, 0) << run.err;
        const struct stat st = status_of(folder.file(kFileName));
        EXPECT_EQ(st.st_uid, kOwner);
        EXPECT_EQ(st.st_gid, kLeague);
        EXPECT_EQ(st.st_mode & 07777, 0664u & ~mask);
    }
}

// A user who may only read the round file cannot hold up a change by any lock: not on the
// round file, and the lock file beside it they cannot even open.
TEST(Owners, AReadersLockOfAnyKindHoldsNoChangeUp) {
    NEEDS_ROOT();
    const struct {
        const char* what;
        ReadersLock::Kind kind;
    } locks[] = {
        {"flock, shared", ReadersLock::flock_shared},
        {"flock, exclusive", ReadersLock::flock_exclusive},
        {"a POSIX read lock", ReadersLock::posix_read},
        {"an OFD read lock", ReadersLock::ofd_read},
    };
    const struct {
        std::vector<std::string> args;
        std::string input, after;
    } changes[] = {
        {kArgs, kRun2Input, header(3) + kBlock1 + kSeparator + kBlock2 + kSeparator + kBlock2},
        {{"--correct", kFileName, "1"},
         kCorrectionInput,
         header(2) + kBlock1Corrected + kSeparator + kBlock2},
        {{"--remove", kFileName, "2"}, "y\n", header(2) + kBlock1 + kSeparator},
        {{"--restore", std::string(kFileName) + ".level2"}, "", kAfterRun2},
    };
    for (const auto& lock : locks)
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(lock.what) + ", " + change.args[0]);
            TempDir dir;
            ASSERT_EQ(chown(dir.path().c_str(), kOwner, kLeague), 0);
            ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
            const std::string path = dir.file(kFileName);
            const bool restoring = change.args[0] == "--restore";
            plant(path, restoring ? kAfterRun1 : kAfterRun2, kOwner, kLeague, 0644);
            if (restoring) plant(path + ".level2", header(2) + kBlock2, kOwner, kLeague, 0644);
            // An earlier change made the lock file; the reader tries it as well.
            const auto run = [&](const std::vector<std::string>& args, const std::string& input) {
                Launch launch{dir.path(), args, ZORFE_BINARY, {}, RLIM_INFINITY};
                launch.uid = kOwner;
                launch.gid = kLeague;
                launch.groups = {kLeague};
                return run_launch(launch, input);
            };
            ASSERT_EQ(run({"--remove", kFileName, "9"}, "").status, 2);
            const struct stat made = status_of(dir.file(kLockName));
            EXPECT_EQ(made.st_uid, kOwner);
            EXPECT_EQ(made.st_gid, kLeague);
            EXPECT_EQ(made.st_mode & 07777, 0600u);

            const ReadersLock on_round(path, lock.kind, kStranger, kStrangers);
            ASSERT_TRUE(on_round.locked());
            const ReadersLock on_lock_file(dir.file(kLockName), lock.kind, kStranger, kStrangers);
            EXPECT_FALSE(on_lock_file.opened());
            const RunResult done = run(change.args, change.input);
            EXPECT_EQ(done.status, 0) << done.err;
            EXPECT_EQ(read_file(path), change.after);
        }
}

// The lock file has the round file's owner and group, and lets only the classes that may
// write the round file open it; one that others could open and that the user cannot
// narrow is refused with what to change.
TEST(Owners, TheLockFileOpensOnlyToTheRoundsWriters) {
    NEEDS_ROOT();
    SharedFolder folder;
    const std::string path = folder.file(kFileName);
    const std::string lock = folder.file(kLockName);
    plant(path, kAfterRun1, kOwner, kLeague, 0664);
    // Made by another member of the league: the round's owner and group, and the group
    // may open it since the group may write the round.
    RunResult run = folder.run_as(kMember, kLeague, kArgs, kRun2Input);
    EXPECT_EQ(run.status, 0) << run.err;
    struct stat st = status_of(lock);
    EXPECT_EQ(st.st_gid, kLeague);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(read_file(path), kAfterRun2);

    // A lock file that a stranger planted, which every user may open.
    plant(path, kAfterRun1, kOwner, kLeague, 0644);
    plant(lock, "", kStranger, kStrangers, 0666);
    run = folder.run_as(kOwner, kLeague, kArgs, kRun2Input);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "zorfe: ROUND012.T03: cannot be locked safely: its lock file " + kLockName +
                           " (mode 0666) may be opened by users who cannot write the round "
                           "file, and only its owner (uid 4103) can change that (chmod 0600 " +
                           kLockName + ")\n");
    EXPECT_EQ(read_file(path), kAfterRun1);
}

// In a folder that the user may not write in, no lock file can be made: the round file's
// own lock serves, and a run that writes in place records as before.
TEST(Owners, WhereNoLockFileCanBeMadeTheRoundFilesOwnLockServes) {
    NEEDS_ROOT();
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);  // root's, and nobody else may write in it
    const std::string path = dir.file(kFileName);
    plant(path, kAfterRun1, kOwner, kLeague, 0644);
    Launch launch{dir.path(), kArgs, ZORFE_BINARY, {}, RLIM_INFINITY};
    launch.uid = kOwner;
    launch.gid = kLeague;
    launch.groups = {kLeague};
    const RunResult run = run_launch(launch, kRun2Input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(path), kAfterRun2);
    EXPECT_FALSE(file_exists(dir.file(kLockName)));
}

}  // namespace
}  // namespace zorfe::test
