// NO_COLOR in a real terminal: set and not empty, the screens take the terminal's own
// colours; set but empty, it asks for nothing, and the colours stay on.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

TEST(PtyNoColor, OnlyANonEmptyNoColorTurnsTheColoursOff) {
    const struct {
        const char* what;
        std::optional<std::string> value;
        bool colours;
    } cases[] = {
        {"unset", std::nullopt, true},
        {"empty", std::string(), true},
        {"set", std::string("1"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        PtyOptions options;
        options.environment.emplace_back("NO_COLOR", c.value);
        PtySession session(dir.path(), {"3", "12"}, 25, 80, options);
        ASSERT_TRUE(session.wait_for_text("Do you wish to continue??")) << session.screen_text();
        // The welcome line in blue, the question in red, the frame in dark grey.
        const int blue = c.colours ? ansi_index_of_pc_colour(1) : -1;
        const int red = c.colours ? ansi_index_of_pc_colour(4) : -1;
        EXPECT_EQ(session.cell(15, 3).ch, U'W');
        EXPECT_EQ(session.cell(15, 3).fg, blue);
        EXPECT_EQ(session.cell(16, 6).ch, U'D');
        EXPECT_EQ(session.cell(16, 6).fg, red);
        session.send("n");
        EXPECT_EQ(session.wait_exit(), 1);
    }
}

}  // namespace
}  // namespace zorfe::test
