// Keys typed for a run and never read by it stay with the run: however the run ends, they
// are thrown away before what reads the terminal next (the shell) gets it, so that nothing
// typed into zorfe runs as a command. And Ctrl-S, which would stop the output, keeps the run
// neither from reading its keys nor from ending cleanly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

const std::string kRound = worked_example::header(1);

// More than one read of the terminal takes, so that some stays queued behind the key that
// ends the run.
std::string typed_ahead() {
    std::string keys;
    for (int i = 0; i < 40; ++i) keys += "touch LEAKED\r";
    return keys;
}

std::string next_reader_line(int status, int left) {
    return "next reader: status " + std::to_string(status) + ", " + std::to_string(left) +
           " bytes left:";
}

pid_t zorfe_pid(const TempDir& dir) {
    const std::string text =
        file_exists(dir.file("child.pid")) ? read_file(dir.file("child.pid")) : std::string();
    return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
}

PtyOptions under_next_reader() { return PtyOptions{NEXT_READER, {}}; }

std::vector<std::string> zorfe_args() { return {ZORFE_BINARY, "3", "12"}; }

TEST(TypeAhead, KeysBehindTheLastKeyOfARunNeverReachTheNextReader) {
    struct Ending {
        const char* name;
        const char* keys;   // up to the last step
        const char* shown;  // the screen waiting for the last key
        const char* last;   // the key that ends the run
        int status;
    };
    const Ending endings[] = {
        {"refused", "", "Do you wish to continue??", "n", 1},
        {"abandoned", "y\x1b", "<ESC> hit, aborting level...", " ", 1},
        {"recorded",
         "y13"
         "00050202\r"
         "20\r"
         "182",
         "Enter League Points Bonus for DELTA", "2", 0},
        {"input ended",
         "y13"
         "00050202\r",
         "Enter number of minutes", "\x04", 1},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        TempDir dir;
        write_file(dir.file("ROUND012.T03"), kRound);
        PtySession session(dir.path(), zorfe_args(), 25, 80, under_next_reader());
        ASSERT_TRUE(session.wait_for_text("Do you wish to continue??")) << session.screen_text();
        session.send(ending.keys);
        ASSERT_TRUE(session.wait_for_text(ending.shown)) << session.screen_text();
        session.send(ending.last + typed_ahead());
        EXPECT_EQ(session.wait_exit(), 0);
        EXPECT_TRUE(session.wait_for_text(next_reader_line(ending.status, 0), 100))
            << session.screen_text();
    }
}

// The case as an organiser met it: Ctrl-S, keys, then Ctrl-C with keys still queued. The
// run is held (stopped) while the keys and the interrupt arrive, so that it meets the
// signal before it could read any of them.
TEST(TypeAhead, CtrlSThenKeysAndCtrlCLeaveNothingForTheNextReader) {
    struct Ending {
        const char* name;
        const char* keys;
        int signal;  // sent as a signal when not typed
    };
    for (const Ending& ending : {Ending{"Ctrl-C", "\x03", 0}, Ending{"terminate", "", SIGTERM}}) {
        SCOPED_TRACE(ending.name);
        TempDir dir;
        PtySession session(dir.path(), zorfe_args(), 25, 80, under_next_reader());
        ASSERT_TRUE(session.wait_for_text("Do you wish to continue??")) << session.screen_text();
        session.send("\x13");  // Ctrl-S
        session.send("y");
        // The run goes on reading and drawing.
        ASSERT_TRUE(session.wait_for_text("Input # of Entrants")) << session.screen_text();
        const pid_t zorfe = zorfe_pid(dir);
        ASSERT_GT(zorfe, 0);
        kill(zorfe, SIGSTOP);
        session.send(typed_ahead() + ending.keys);
        if (ending.signal) kill(zorfe, ending.signal);
        kill(zorfe, SIGCONT);
        EXPECT_EQ(session.wait_exit(), 0);
        const int signal = ending.signal ? ending.signal : SIGINT;
        EXPECT_TRUE(session.wait_for_text(next_reader_line(128 + signal, 0), 100))
            << session.screen_text();
        EXPECT_FALSE(file_exists(dir.file("LEAKED")));
    }
}

// Keys typed before Ctrl-Z has suspended the run: they are typed while the run is held, and
// the stop that Ctrl-Z sends reaches it as it goes on, so that it meets the stop with many
// of them unread; the shell that gets the terminal then finds none, and neither does it
// once the run, continued, ends. (Ctrl-Z typed while the run is held would be lost: going
// on drops a stop that is pending, so the stop is sent as the terminal sends it, after.)
TEST(TypeAhead, KeysBeforeCtrlZSuspendsTheRunNeverReachTheShell) {
    TempDir dir;
    PtySession session(dir.path(), zorfe_args(), 25, 80, under_next_reader());
    ASSERT_TRUE(session.wait_for_text("Do you wish to continue??")) << session.screen_text();
    const pid_t zorfe = zorfe_pid(dir);
    ASSERT_GT(zorfe, 0);
    kill(zorfe, SIGSTOP);
    session.send(typed_ahead() + typed_ahead() + typed_ahead());
    kill(zorfe, SIGCONT);
    kill(zorfe, SIGTSTP);
    // On the terminal's own screen, which the run covers again once continued.
    ASSERT_TRUE(session.wait_until([&] {
        return session.output().find("next reader: stopped, ") != std::string::npos;
    })) << session.screen_text();
    const std::size_t said = session.output().find("next reader: stopped, ");
    EXPECT_EQ(session.output().substr(said, 35), "next reader: stopped, 0 bytes left:");
    // Continued, the run has the terminal again and draws its screen anew.
    ASSERT_TRUE(session.wait_until([&] { return session.output().size() > said + 1000; }));
    session.send("\x03");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_TRUE(session.wait_for_text(next_reader_line(128 + SIGINT, 0))) << session.screen_text();
    EXPECT_FALSE(file_exists(dir.file("LEAKED")));
}

}  // namespace
}  // namespace zorfe::test
