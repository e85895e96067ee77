// A correction in a real terminal, read back through libvterm: the frag screen opens with
// the stored entrants, cells and totals on it, and leaving at the last prompt keeps the
// round file as it was, as does a signal.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/pty_session.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "three_run_round.h"

namespace zorfe::test {
namespace {

std::string cells(const PtySession& session, int row, int first, int last) {
    std::string text;
    for (int column = first; column <= last; ++column)
        text += static_cast<char>(session.cell(column, row).ch);
    return text;
}

TEST(PtyCorrect, TheCorrectionScreenShowsTheStoredLevel) {
    TempDir dir;
    const std::string file = dir.file("ROUND012.T03");
    write_file(file, kRound);
    PtySession session(dir.path(), {"--correct", "ROUND012.T03", "2"});
    ASSERT_TRUE(session.wait_for_text("[3] -> DELTA")) << session.screen_text();
    EXPECT_NE(session.row_text(2).find("Insert Frag Values for Level 2"), std::string::npos);

    // BRAVO on GREEN and DELTA on INDIGO, in their blocks' colours.
    EXPECT_EQ(cells(session, 8, 15, 19), "BRAVO");
    EXPECT_EQ(cells(session, 12, 15, 19), "DELTA");
    EXPECT_EQ(session.cell(15, 8).fg, ansi_index_of_pc_colour(2));
    EXPECT_EQ(session.cell(15, 12).fg, ansi_index_of_pc_colour(9));
    // Every cell in light grey, every total in its block's colour.
    EXPECT_EQ(cells(session, 7, 27, 28) + cells(session, 7, 36, 37), "0005");
    EXPECT_EQ(cells(session, 11, 27, 28) + cells(session, 11, 36, 37), "0202");
    EXPECT_EQ(session.cell(36, 11).fg, ansi_index_of_pc_colour(7));
    EXPECT_EQ(cells(session, 7, 62, 64), " 05");
    EXPECT_EQ(cells(session, 11, 62, 64), " 00");
    EXPECT_EQ(session.cell(64, 11).fg, ansi_index_of_pc_colour(9));

    // Enter keeps both entrants; the first cell's value stands in the marker's gap.
    session.send("\r\r");
    ASSERT_TRUE(session.wait_until([&] {
        return session.cursor_column() == 27 && session.cursor_row() == 7 &&
               session.cell(24, 8).ch == U'█';
    })) << session.screen_text();
    EXPECT_EQ(cells(session, 7, 27, 28), "00");

    // The file stays locked while the correction runs: a recording run is refused.
    const RunResult recording = run_zorfe(dir.path(), {"3", "12"}, "y\n");
    EXPECT_EQ(recording.status, 2);
    EXPECT_NE(recording.err.find("in use"), std::string::npos) << recording.err;

    session.send(
        "\r\r\r\r"
        "\r"
        "\r"
        "\r\r\r\r");
    ASSERT_TRUE(session.wait_for_text("Replace level 2? ENTER writes, ESC leaves it as it was"))
        << session.screen_text();
    EXPECT_NE(session.screen_text().find("Enter number of minutes --> 20"), std::string::npos);
    session.send("\x1b");
    EXPECT_EQ(session.wait_exit(), 1);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_EQ(read_file(file), kRound);
    EXPECT_FALSE(file_exists(dir.file("ROUND012-T03.bak")));
}

TEST(PtyCorrect, ASignalLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string file = dir.file("ROUND012.T03");
    write_file(file, kRound);
    PtySession session(dir.path(), {"--correct", "ROUND012.T03", "1"});
    ASSERT_TRUE(session.wait_for_text("[3] -> DELTA")) << session.screen_text();
    session.send(
        "\r\r"
        "\r"
        "7");
    ASSERT_TRUE(session.wait_until([&] { return session.cell(36, 7).ch == U'7'; }))
        << session.screen_text();
    session.signal(SIGTERM);
    EXPECT_EQ(session.wait_exit(), 128 + SIGTERM);
    EXPECT_FALSE(session.alternate_screen());
    // What happened is said once the terminal is restored, broken into rows of 80 columns
    // that go on indented.
    std::string shown = session.screen_text();
    for (std::size_t at; (at = shown.find("\n  ")) != std::string::npos;) shown.replace(at, 3, " ");
    EXPECT_NE(shown.find("zorfe: ROUND012.T03: ended by signal 15; level 1 left as it was; the "
                         "file was not changed"),
              std::string::npos)
        << session.screen_text();
    EXPECT_EQ(read_file(file), kRound);
    EXPECT_FALSE(file_exists(dir.file("ROUND012-T03.bak")));
}

}  // namespace
}  // namespace zorfe::test
