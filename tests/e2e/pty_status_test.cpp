// Around the fixed screens, which stay as they are drawn: the terminal's title names the
// round file, the level and the keys that leave, where the terminal has a title, and is
// given back at the end; a terminal taller than the screen shows the same on the line
// below it. A second run on a file in use says who holds it and what to do.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/count_of.h"
#include "support/pty_session.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

namespace example = worked_example;

const std::string kLevelStatus = "zorfe: ROUND012.T03, level 2 (Esc abandons, Ctrl-C ends)";

struct TitleCase {
    const char* term;
    const char* set;         // what sets the title, empty for a terminal without one
    const char* given_back;  // what gives it back at the end
};

void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.term; }

class Title : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Title, NamesTheRoundTheLevelAndTheKeysAndIsGivenBack) {
    const TitleCase c = GetParam();
    TempDir dir;
    write_file(dir.file(example::kFileName), example::kAfterRun1);
    PtySession session(dir.path(), {"3", "12"}, 25, 80,
                       PtyOptions{{}, {{"TERM", std::string(c.term)}}});
    ASSERT_TRUE(session.wait_for_text("Do you wish to continue??")) << session.screen_text();
    session.send("y");
    ASSERT_TRUE(session.wait_for_text("[3] -> DELTA")) << session.screen_text();
    session.pump_for(50);
    const std::string& out = session.output();
    if (*c.set == '\0') {
        EXPECT_EQ(session.title(), "");
        EXPECT_EQ(out.find("\x1b]"), std::string::npos);
    } else {
        EXPECT_EQ(session.title(), kLevelStatus);
        EXPECT_NE(out.find(c.set + kLevelStatus), std::string::npos);
    }
    // Nothing of it on the screen.
    EXPECT_EQ(session.screen_text().find("Ctrl-C"), std::string::npos) << session.screen_text();
    session.send("\x1b");
    ASSERT_TRUE(session.wait_for_text("<ESC> hit, aborting level...")) << session.screen_text();
    session.send(" ");
    EXPECT_EQ(session.wait_exit(), 1);
    if (*c.set != '\0') {
        const std::size_t given_back = out.rfind(c.given_back);
        ASSERT_NE(given_back, std::string::npos);
        EXPECT_GT(given_back, out.rfind(kLevelStatus));
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, Title,
                         ::testing::Values(TitleCase{"xterm-256color", "\x1b]2;", "\x1b[23;0t"},
                                           TitleCase{"tmux-256color", "\x1b]0;", "\x1b]0;\a"},
                                           TitleCase{"vt100", "", ""}, TitleCase{"vt420", "", ""}),
                         [](const ::testing::TestParamInfo<TitleCase>& param) {
                             std::string name = param.param.term;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

// xterm's own title is kept on its stack before the first title of ours and taken back
// from it at the end, and at a stop (Ctrl-Z) until the run goes on.
TEST(Title, XtermsOwnTitleIsKeptAndTakenBack) {
    TempDir dir;
    write_file(dir.file(example::kFileName), example::kAfterRun1);
    PtySession session(dir.path(), {"3", "12"});
    ASSERT_TRUE(session.wait_until([&] { return session.title() == "zorfe (Ctrl-C ends)"; }))
        << session.title();
    session.send("y");
    ASSERT_TRUE(session.wait_until([&] { return session.title() == kLevelStatus; }));
    // No shell here stops the program for good: it goes on at once, its title set again.
    session.send("\x1a");
    ASSERT_TRUE(session.wait_until([&] {
        return count_of(session.output(), "\x1b[23;0t") == 1 &&
               count_of(session.output(), "\x1b[22;0t") == 2 &&
               count_of(session.output(), "\x1b]2;" + kLevelStatus) == 2;
    })) << session.output();
    session.signal(SIGTERM);
    EXPECT_EQ(session.wait_exit(), 128 + SIGTERM);
    const std::string& out = session.output();
    const std::size_t kept = out.find("\x1b[22;0t");
    ASSERT_NE(kept, std::string::npos);
    EXPECT_LT(kept, out.find("\x1b]2;"));
    const std::size_t taken_back = out.rfind("\x1b[23;0t");
    ASSERT_NE(taken_back, std::string::npos);
    EXPECT_GT(taken_back, out.rfind("\x1b]2;"));
}

// A file's name in the title as every message shows it: no control character of it
// reaches the terminal.
TEST(Title, ACorrectionNamesItsFileAndLevelWithNoControlInIt) {
    TempDir dir;
    const std::string name = "x\x1b]0;pwned\a";
    write_file(dir.file(name), example::kAfterRun1);
    PtySession session(dir.path(), {"--correct", name, "1"});
    ASSERT_TRUE(session.wait_until([&] { return !session.title().empty(); }));
    EXPECT_EQ(session.title(),
              "zorfe: x\\x1B]0;pwned\\x07, correcting level 1 (Esc leaves it as it was, Ctrl-C "
              "ends)");
    session.signal(SIGTERM);
    EXPECT_EQ(session.wait_exit(), 128 + SIGTERM);
    EXPECT_EQ(read_file(dir.file(name)), example::kAfterRun1);
}

// Taller than the screen: the same on the line below it, in the terminal's own colours,
// the screen itself as at 80 x 25; gone with the run.
TEST(StatusLine, ATallerTerminalShowsItBelowTheScreen) {
    TempDir dir, exact_dir;
    for (const TempDir* d : {&dir, &exact_dir})
        write_file(d->file(example::kFileName), example::kAfterRun1);
    for (const char* term : {"xterm-256color", "linux"}) {
        SCOPED_TRACE(term);
        PtyOptions options{{}, {{"TERM", std::string(term)}}};
        PtySession tall(dir.path(), {"3", "12"}, 30, 100, options);
        PtySession exact(exact_dir.path(), {"3", "12"}, 25, 80, options);
        for (PtySession* s : {&tall, &exact}) {
            ASSERT_TRUE(s->wait_for_text("Do you wish to continue??")) << s->screen_text();
            s->send("y");
            ASSERT_TRUE(s->wait_for_text("[3] -> DELTA")) << s->screen_text();
        }
        ASSERT_TRUE(tall.wait_until([&] { return tall.row_text(26) == kLevelStatus; }))
            << tall.screen_text();
        EXPECT_EQ(tall.cell(1, 26).bg, -1);
        exact.pump_for(50);
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(tall.row_text(row), exact.row_text(row));
        EXPECT_EQ(tall.cursor_row(), exact.cursor_row());
        EXPECT_EQ(tall.cursor_column(), exact.cursor_column());
        for (PtySession* s : {&tall, &exact}) {
            s->send("\x1b");
            ASSERT_TRUE(s->wait_for_text("<ESC> hit")) << s->screen_text();
            s->send(" ");
            EXPECT_EQ(s->wait_exit(), 1);
        }
        EXPECT_EQ(tall.screen_text().find("Ctrl-C ends"), std::string::npos) << tall.screen_text();
        write_file(dir.file(example::kFileName), example::kAfterRun1);
        write_file(exact_dir.file(example::kFileName), example::kAfterRun1);
    }
}

// A second run on a file that a run has open is refused with who holds it, in words, and
// what to do; nothing changes.
TEST(InUse, ASecondRunIsToldWhoHoldsTheFileAndToTryAgainLater) {
    TempDir dir;
    write_file(dir.file(example::kFileName), example::kAfterRun1);
    PtySession first(dir.path(), {"3", "12"});
    ASSERT_TRUE(first.wait_for_text("Do you wish to continue??")) << first.screen_text();
    first.send("y");
    ASSERT_TRUE(first.wait_for_text("[3] -> DELTA")) << first.screen_text();
    const std::string after_count = read_file(dir.file(example::kFileName));
    const RunResult second = run_zorfe(dir.path(), {"--remove", example::kFileName, "1"}, "y\n");
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.err, "zorfe: ROUND012.T03: is in use by another run of zorfe (process " +
                              std::to_string(first.pid()) + ", user " +
                              getpwuid(geteuid())->pw_name +
                              "); try again once that run has ended\n");
    EXPECT_EQ(read_file(dir.file(example::kFileName)), after_count);
    first.signal(SIGTERM);
    EXPECT_EQ(first.wait_exit(), 128 + SIGTERM);
}

}  // namespace
}  // namespace zorfe::test
