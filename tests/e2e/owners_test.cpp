// Round files and other users, through the built binary started as root and as ordinary
// users: a file that another user planted or may change is refused and left as it is; a
// file that a group shares is written in place, and rewritten only by someone who can
// keep its owner, group and mode as they are; what zorfe makes is the running user's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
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

}  // namespace
}  // namespace zorfe::test
