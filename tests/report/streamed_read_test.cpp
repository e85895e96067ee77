// Reading a round file through a small buffer gives exactly what reading it whole gives,
// whatever its damage and however the bytes arrive; and what text mode hides at the end
// of a file is reported down to a single byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "round_text.h"
#include "roundfile/round_reader.h"
#include "support/piece_source.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

// Joining line and message into one text lets a single EXPECT_EQ compare number, order and content
// of the problems, and a failure prints both lists in full.
std::string listed(const std::vector<RoundProblem>& problems) {
    std::string out;
    for (const RoundProblem& p : problems) out += std::to_string(p.line) + ": " + p.what + "\n";
    return out;
}

// The in-memory read_round sets the expected outcome for each input, sound or damaged, so no
// message is spelled out here. Every input is then streamed through nine pairings of buffer and
// piece size.
TEST(StreamedRead, ReadsLikeTheWholeFileThroughAnyBuffer) {
    const std::string sound = worked_example();
    // The level field says 40 to match the forty runs added below.
    std::string season = crlf("3 4 ALPHA BRAVO CHARLIE DELTA \n40 2\n\n");
    // Only the first run goes without the two empty lines in front, since they separate a block
    // from the one before it.
    for (int run = 0; run < 40; ++run)
        season +=
            crlf(run ? "\n\n20\n1 0 5 5 1 8\n3 2 2 0 2 2\n\n" : "15\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n");
    std::string garbage = season;
    // The search restarts from the front and still ends, because "5 6 1 9" no longer matches. The
    // row "1 0 5 5 1 8" becomes "1 0 5 6 1 9", so its total no longer equals its frags.
    for (std::size_t at = garbage.find("5 5 1 8"); at != std::string::npos;
         at = garbage.find("5 5 1 8"))
        garbage.replace(at, 7, "5 6 1 9");
    // Still the value 15, but 152 characters long, so it cannot fit in the 16 or 37 byte buffer.
    const std::string long_zeros = std::string(150, '0') + "15";
    std::string many_items;
    // Gives 120 characters ending in a blank, which is why adding " 1" in a case below makes two
    // blanks in a row.
    for (int i = 0; i < 60; ++i) many_items += "1 ";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"the worked example", sound},
        {"a season of forty runs", season},
        {"a season damaged in every block, with LF-only line ends", lf_only(garbage)},
        {"the same with a stray carriage return and data after a Ctrl-Z",
         replaced(garbage, "15\r\n", "1\r5\r\n") + "\x1a!"},
        {"a name far longer than the buffer", replaced(sound, "ALPHA", std::string(300, 'N'))},
        {"a number of many leading zeros",
         replaced(sound, "\r\n15\r\n", "\r\n" + long_zeros + "\r\n")},
        {"a number of many digits", replaced(sound, "\r\n15\r\n", "\r\n9" + long_zeros + "\r\n")},
        {"a long number with a digit deep inside",
         replaced(sound, "\r\n15\r\n", "\r\n" + std::string(40, '0') + "7" + long_zeros + "\r\n")},
        {"a long item with a letter deep inside",
         replaced(sound, "\r\n15\r\n", "\r\n" + std::string(40, '0') + "x" + long_zeros + "\r\n")},
        {"a colour line of sixty items", replaced(sound, "2 1 7 6 1 6\r\n", many_items + "\r\n")},
        {"a long line of blanks for an empty line",
         replaced(sound, "\r\n\r\n\r\n20", "\r\n" + std::string(200, ' ') + "\r\n\r\n20")},
        {"a tab deep inside a long line",
         replaced(sound, "2 1 7 6 1 6\r\n", many_items + "\t1\r\n")},
        {"two blanks deep inside a long line",
         replaced(sound, "2 1 7 6 1 6\r\n", many_items + " 1\r\n")},
        {"a long line that begins with a blank",
         replaced(sound, "2 1 7 6 1 6\r\n", " " + many_items + "\r\n")},
        {"a long last line without its line end", sound + many_items},
        {"a carriage return at the very end", sound + "\r"},
        {"a carriage return before a Ctrl-Z", sound + "\r\x1a"},
        {"nothing but a Ctrl-Z", "\x1a"},
        {"an empty file", ""},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        const RoundRead whole = read_round(bytes);
        // 16 is shorter than the first header line and 4096 is longer than any line in the cases,
        // so lines are met both split and whole.
        for (std::size_t buffer : {16u, 37u, 4096u}) {
            for (std::size_t piece : {1u, 7u, 100000u}) {
                SCOPED_TRACE("buffer " + std::to_string(buffer) + ", pieces of " +
                             std::to_string(piece));
                PieceSource source(bytes, piece);
                Handed handed;
                const RoundScan scan = read_round(source, handed, {}, buffer);
                const std::vector<StoredLevel>& levels = handed.levels;
                EXPECT_EQ(listed(handed.problems), listed(whole.problems));
                EXPECT_EQ(scan.runs, whole.round.runs);
                // Both checks must stop the test on failure, because the loop indexes the two
                // vectors up to scan.levels. More levels may have been handed over than the scan
                // counts, and those extra ones are not compared.
                ASSERT_GE(levels.size(), scan.levels);
                ASSERT_EQ(scan.levels, whole.round.levels.size());
                for (std::size_t i = 0; i < scan.levels; ++i) {
                    EXPECT_EQ(levels[i].line, whole.round.levels[i].line);
                    EXPECT_EQ(levels[i].result.totals, whole.round.levels[i].result.totals);
                }
            }
        }
    }
}

TEST(StreamedRead, CheckReportsAnythingAfterAFinalCtrlZ) {
    const std::string sound = worked_example();
    const std::string lost =
        "14: data after a Ctrl-Z, which ends the readable text: the rest of the file is lost "
        "to every reader\n";
    // Only a Ctrl-Z that is the very last byte passes silently. A second Ctrl-Z, a lone LF or a
    // lone CR after it already counts as lost data.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\x1a", ""},
        {"\x1a"
         "X",
         lost},
        {"\x1a\x1a", lost},
        {"\x1a\n", lost},
        {"\x1a\r", lost},
        {"\x1a" + sound, lost},
    };
    TempDir dir;
    const std::string path = dir.file("ROUND012.T03");
    for (const auto& [tail, messages] : cases) {
        // The tail is named by its size because its control bytes would not show in a failure
        // message.
        SCOPED_TRACE(std::to_string(tail.size()) + " bytes from the Ctrl-Z on");
        write_file(path, sound + tail);
        const Outcome outcome = run({"--check", path});
        std::string expected;
        if (!messages.empty()) expected = path + ":" + messages;
        EXPECT_EQ(outcome.out, expected);
        EXPECT_EQ(outcome.status, messages.empty() ? 0 : 1);
        // The reader must give the same message for the same bytes, without the path that --check
        // puts in front.
        EXPECT_EQ(listed(read_round(sound + tail).problems), messages);
    }
}

}  // namespace
}  // namespace zorfe::test
