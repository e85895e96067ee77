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

std::string output_of(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

class Tmux {
public:
    explicit Tmux(const std::string& folder)
        : tmux_("tmux -L zorfe-test-" + std::to_string(getpid()) + " -f /dev/null ") {
        run("new-session -d -x 80 -y 25 -c '" + folder + "' 'env PS1=\"$ \" sh -i'");
        run("set-option -g status off");
    }
    ~Tmux() { run("kill-server"); }

    void run(const std::string& arguments) const { output_of(tmux_ + arguments + " 2>/dev/null"); }
    void keys(const std::string& keys) const { run("send-keys -l '" + keys + "'"); }
    void key(const std::string& name) const { run("send-keys " + name); }
    std::string screen() const { return output_of(tmux_ + "capture-pane -p 2>/dev/null"); }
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
        return output_of(tmux_ + "display-message -p '#{cursor_x},#{cursor_y}'");
    }
    void resize(int columns, int rows) const {
        run("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }

    bool wait_until(const std::function<bool()>& predicate) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (predicate()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return predicate();
    }

private:
    std::string tmux_;
};

std::string frame_line(const char* corner_left, const char* fill, const char* corner_right) {
    std::string line = std::string(7, ' ') + corner_left;
    for (int i = 0; i < 64; ++i) line += fill;
    return line + corner_right;
}

TEST(Tmux, ResizeAndCtrlZWithFgDrawTheScreenWhereItBelongs) {
    if (output_of("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    Tmux tmux(dir.path());
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.screen().find("$") != std::string::npos; }));
    tmux.keys(std::string("TERM=tmux-256color LC_ALL=C.UTF-8 ") + ZORFE_BINARY + " 3 12");
    tmux.key("Enter");
    const std::string top = frame_line("╔", "═", "╗");
    auto welcome_in_place = [&] {
        return tmux.row(1) == top && tmux.row(23) == frame_line("╚", "═", "╝") &&
               tmux.row(3).rfind("       ║      Welcome to the ZOR GUI FRONT END!!", 0) == 0 &&
               tmux.cursor() == "45,5\n";
    };
    ASSERT_TRUE(tmux.wait_until(welcome_in_place)) << tmux.screen();

    tmux.resize(60, 20);
    ASSERT_TRUE(tmux.wait_until([&] {
        return tmux.screen().find("press Esc to leave") != std::string::npos;
    })) << tmux.screen();
    tmux.resize(100, 30);
    ASSERT_TRUE(tmux.wait_until(welcome_in_place)) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("Esc to leave"), std::string::npos) << tmux.screen();

    tmux.key("C-z");
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.screen().find("Stopped") != std::string::npos; }))
        << tmux.screen();
    tmux.keys("fg");
    tmux.key("Enter");
    ASSERT_TRUE(tmux.wait_until(welcome_in_place)) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("Stopped"), std::string::npos) << tmux.screen();

    // Refusing ends the run before it began: the shell's screen as it was, its prompt
    // right after the `fg`, nothing of the run left on it.
    tmux.keys("n");
    ASSERT_TRUE(tmux.wait_until([&] {
        const std::string screen = tmux.screen();
        const std::size_t fg = screen.find("$ fg\n");
        return fg != std::string::npos && screen.find("\n$", fg + 4) != std::string::npos;
    })) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("═"), std::string::npos) << tmux.screen();
}

}  // namespace
}  // namespace zorfe::test
