// No way of starting or stopping zorfe leaves it stuck or spinning: a closed standard
// input, a terminal whose output is stopped (Ctrl-S) when a signal comes, a stop (Ctrl-Z)
// in script mode with a non-blocking standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for the child with a deadline: its exit status (128 + signal), -2 once stopped
// (when asked to report stops), -1 on timeout.
int wait_child(pid_t child, bool report_stop, int timeout_ms = 10000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < deadline) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG | (report_stop ? WUNTRACED : 0));
        if (done == child) {
            if (WIFSTOPPED(status)) return -2;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

// True once the process catches the signal (its handlers are in place).
bool catches(pid_t pid, int signal_number) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (signal_number - 1)) & 1;
    }
    return false;
}

pid_t start_zorfe(const std::string& folder, int input_fd) {
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);  // a group of its own, which a stop does stop
        if (chdir(folder.c_str()) != 0) _exit(126);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        close(null);
        if (input_fd < 0) {
            close(0);
        } else {
            dup2(input_fd, 0);
            close(input_fd);
        }
        for (int s : {SIGINT, SIGTERM, SIGTSTP, SIGCONT}) ::signal(s, SIG_DFL);
        execl(ZORFE_BINARY, ZORFE_BINARY, "3", "12", static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

TEST(NeverStuck, ClosedStandardInputEndsTheRunAtOnce) {
    TempDir dir;
    const pid_t child = start_zorfe(dir.path(), -1);
    const int status = wait_child(child, false);
    if (status == -1) kill(child, SIGKILL);
    EXPECT_EQ(status, 2);  // input ended before the round was set up
    EXPECT_FALSE(file_exists(dir.file("ROUND012.T03")));
}

TEST(NeverStuck, StopInScriptModeWithNonBlockingInputStopsAndGoesOn) {
    TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    const pid_t child = start_zorfe(dir.path(), fds[0]);
    close(fds[0]);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!catches(child, SIGTSTP) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(catches(child, SIGTSTP));

    kill(child, SIGTSTP);
    // Stopped, as a stop means: not spinning in its wait for input.
    const int stopped = wait_child(child, true);
    if (stopped != -2) kill(child, SIGKILL);
    ASSERT_EQ(stopped, -2);
    kill(child, SIGCONT);
    ASSERT_EQ(write(fds[1], "n", 1), 1);
    close(fds[1]);
    const int status = wait_child(child, false);
    if (status == -1) kill(child, SIGKILL);
    EXPECT_EQ(status, 1);  // refused at the welcome screen
}

TEST(NeverStuck, SignalEndsTheRunWhileTheTerminalsOutputIsStopped) {
    struct Case {
        const char* name;
        int signal;
        bool typed;  // Ctrl-C from the keyboard rather than a signal sent
    };
    for (const Case& c : {Case{"terminate", SIGTERM, false}, Case{"hang-up", SIGHUP, false},
                          Case{"Ctrl-C", SIGINT, true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PtySession session(dir.path(), {});
        ASSERT_TRUE(session.wait_for_text("Do you wish to continue??")) << session.screen_text();
        session.pump_for(100);
        session.send("\x13");  // Ctrl-S: the terminal shows nothing more
        session.send("y");     // the next prompt's update now waits in a write
        session.pump_for(200);
        if (c.typed)
            session.send("\x03");
        else
            session.signal(c.signal);
        EXPECT_EQ(session.wait_exit(), 128 + c.signal);
        EXPECT_FALSE(session.alternate_screen());
    }
}

}  // namespace
}  // namespace zorfe::test
