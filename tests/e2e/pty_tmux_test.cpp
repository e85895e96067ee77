// zorfe inside a real tmux, whose terminal erases without the background colour and keeps
// what a window showed across a resize: after a size notice, a resize, and a real Ctrl-Z
// and `fg` from its shell, the window shows the welcome screen exactly where it belongs,
// and a refusal gives the shell its screen back as it was, with nothing of the run on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

struct Output {
    int status = -1;
    std::string text;
};

Output output_of(const std::string& command) {
    Output out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.text.append(buffer.data(), n);
    out.status = pclose(pipe);
    return out;
}

// Waits are long because a loaded machine may take seconds to start a server or a shell;
// a run that works ends each wait as soon as the screen shows what it waits for.
constexpr auto patience = std::chrono::seconds(60);

bool wait_until(const std::function<bool()>& predicate) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (predicate()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return predicate();
}

// A tmux server of this test's own, on a socket in the test's folder: no name is shared
// with another run, a stale socket of a killed run is never met, and the folder's removal
// takes the socket with it.
class Tmux {
public:
    explicit Tmux(const std::string& folder)
        : socket_(folder + "/.tmux"), tmux_("tmux -S '" + socket_ + "' -f /dev/null ") {}
    ~Tmux() { run("kill-server"); }

    // Starts the server with a shell in an 80 x 25 window, trying again while the machine
    // refuses (a fork that fails under load, a server that dies starting), and keeps the
    // last refusal for the failure message.
    bool start(const std::string& folder) {
        const bool started = wait_until([&] {
            if (run("has-session").status == 0) return true;
            const Output made =
                run("new-session -d -x 80 -y 25 -c '" + folder + "' 'env PS1=\"$ \" sh -i'");
            if (made.status != 0) refusal_ = made.text;
            return false;
        });
        if (!started) return false;
        run("set-option -g status off");
        // A run killed before its end leaves no server behind: the server ends itself once
        // this test's process is gone.
        run("run-shell -b 'while kill -0 " + std::to_string(getpid()) +
            " 2>/dev/null; do sleep 1; done; tmux -S \"" + socket_ + "\" kill-server'");
        return true;
    }
    const std::string& refusal() const { return refusal_; }

    Output run(const std::string& arguments) const {
        return output_of(tmux_ + arguments + " 2>&1");
    }
    void keys(const std::string& keys) const { run("send-keys -l '" + keys + "'"); }
    void key(const std::string& name) const { run("send-keys " + name); }
    std::string screen() const { return output_of(tmux_ + "capture-pane -p 2>/dev/null").text; }
    std::string row(int number) const {
        const std::string text = screen();
        std::size_t start = 0;
        for (int i = 1; i < number && start != std::string::npos; ++i) {
            start = text.find('\n', start);
            if (start != std::string::npos) ++start;
        }
        if (start == std::string::npos) return {};
        return text.substr(start, text.find('\n', start) - start);
    }
    std::string cursor() const {
        return output_of(tmux_ + "display-message -p '#{cursor_x},#{cursor_y}'").text;
    }
    void resize(int columns, int rows) const {
        run("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }

private:
    std::string socket_;
    std::string tmux_;
    std::string refusal_;
};

std::string frame_line(const char* corner_left, const char* fill, const char* corner_right) {
    std::string line = std::string(7, ' ') + corner_left;
    for (int i = 0; i < 64; ++i) line += fill;
    return line + corner_right;
}

TEST(Tmux, ResizeAndCtrlZWithFgDrawTheScreenWhereItBelongs) {
    if (output_of("command -v tmux").text.empty()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    Tmux tmux(dir.path());
    ASSERT_TRUE(tmux.start(dir.path())) << "tmux did not start: " << tmux.refusal();
    ASSERT_TRUE(wait_until([&] { return tmux.screen().find("$") != std::string::npos; }))
        << tmux.screen();
    tmux.keys(std::string("TERM=tmux-256color LC_ALL=C.UTF-8 ") + ZORFE_BINARY + " 3 12");
    tmux.key("Enter");
    const std::string top = frame_line("╔", "═", "╗");
    auto welcome_in_place = [&] {
        return tmux.row(1) == top && tmux.row(23) == frame_line("╚", "═", "╝") &&
               tmux.row(3).rfind("       ║      Welcome to the ZOR GUI FRONT END!!", 0) == 0 &&
               tmux.cursor() == "45,5\n";
    };
    ASSERT_TRUE(wait_until(welcome_in_place)) << tmux.screen();

    tmux.resize(60, 20);
    ASSERT_TRUE(wait_until([&] {
        return tmux.screen().find("press Esc to leave") != std::string::npos;
    })) << tmux.screen();
    tmux.resize(100, 30);
    ASSERT_TRUE(wait_until(welcome_in_place)) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("Esc to leave"), std::string::npos) << tmux.screen();

    tmux.key("C-z");
    ASSERT_TRUE(wait_until([&] { return tmux.screen().find("Stopped") != std::string::npos; }))
        << tmux.screen();
    tmux.keys("fg");
    tmux.key("Enter");
    ASSERT_TRUE(wait_until(welcome_in_place)) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("Stopped"), std::string::npos) << tmux.screen();

    // Refusing ends the run before it began: the shell's screen as it was, its prompt
    // right after the `fg`, nothing of the run left on it.
    tmux.keys("n");
    ASSERT_TRUE(wait_until([&] {
        const std::string screen = tmux.screen();
        const std::size_t fg = screen.find("$ fg\n");
        return fg != std::string::npos && screen.find("\n$", fg + 4) != std::string::npos;
    })) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("═"), std::string::npos) << tmux.screen();
}

}  // namespace
}  // namespace zorfe::test
