// The one reader of round files, as far as its two paths go: the careful reading and the
// fast paths beside it (block by block, values and all; the layout alone, for a recording
// run) must read every file alike, whatever its damage, wherever it stands in a long file
// and however the bytes arrive. And the header as a recording run reads it: the forms
// that a run writes again, and those it refuses.
#include "roundfile/round_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/number.h"
#include "roundfile/round_file.h"
#include "roundfile/round_reader_fast.h"
#include "support/piece_source.h"
#include "support/temp_dir.h"
#include "support/worked_example.h"

namespace zorfe::test {
namespace {

// The text with each "\n" stored as CR LF.
std::string stored(std::string_view text) {
    std::string bytes;
    for (char c : text) bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return bytes;
}

using worked_example::header;
using worked_example::kSeparator;
const std::string& kBlock = worked_example::kBlock1;

// The runs of `count` sound blocks, each behind its separator.
std::string good_runs(int count) {
    std::string runs;
    for (int i = 0; i < count; ++i) runs += kSeparator + kBlock;
    return runs;
}

// Everything a read gives, in one text, so that two reads compare at a glance.
std::string told(const RoundScan& scan, const RoundRead& read) {
    const std::vector<StoredLevel>& levels = read.round.levels;
    std::string out = "runs " + std::to_string(scan.runs) + ", levels " +
                      std::to_string(scan.levels) + ", header " +
                      std::to_string(scan.header_bytes) + " bytes, readable " +
                      std::to_string(scan.readable_bytes) + ", level field " +
                      std::to_string(read.round.header.level_number) + "\n";
    for (const RoundProblem& p : read.problems)
        out += std::to_string(p.line) + " (" + std::to_string(static_cast<int>(p.reach)) +
               "): " + p.what + "\n";
    for (std::size_t i = 0; i < std::min(levels.size(), scan.levels); ++i) {
        const StoredLevel& level = levels[i];
        const LevelResult& r = level.result;
        out += "level at " + std::to_string(level.line) + ", run " + std::to_string(level.run) +
               ": " + std::to_string(r.minutes);
        for (int slot = 0; slot < 2; ++slot) {
            out += " |";
            for (int16_t v : {r.entrant[slot], r.frags[slot][0], r.frags[slot][1], r.totals[slot],
                              r.place[slot], r.bonus[slot]})
                out += " " + std::to_string(v);
        }
        out += "\n";
    }
    return out;
}

std::string read_as(std::string_view bytes, ReadScope scope, bool careful_only,
                    std::size_t buffer = kReadBufferBytes, std::size_t piece = 1 << 20) {
    PieceSource source(bytes, piece);
    RoundKeeper keeper;
    const RoundScan scan = read_round(source, keeper, ReadOptions{scope, careful_only}, buffer);
    return told(scan, keeper.finish(scan));
}

constexpr char kZeroByteRun[] = "\n\n15\n2 1 7 6 1 6\n0 4 0\0 4 2 3\n\n";

// What stands between a block's closing empty line and the next block's separator, each
// damaged in one way. Each is read as the second run of a short file and again with
// kilobytes of sound runs before and after it, where the fast paths read everything else.
struct Damage {
    const char* what;
    std::string runs;
    bool sound = false;  // a form the writer writes, for contrast
    // Where it ends the file: the line and the words of the problem reported there.
    int line_at_end = 0;
    const char* problem_at_end = "";
};

const std::vector<Damage>& damages() {
    static const std::vector<Damage> cases = {
        {"nothing wrong", good_runs(1), true},
        {"bonus 9", stored("\n\n15\n2 1 7 6 1 9\n0 4 0 4 2 3\n\n")},
        {"bonus 1 and place 5", stored("\n\n15\n2 1 7 6 5 1\n0 4 0 4 2 3\n\n")},
        {"place 0", stored("\n\n15\n2 1 7 6 0 6\n0 4 0 4 2 3\n\n")},
        {"a cell of 100", stored("\n\n15\n2 1 100 99 1 6\n0 4 0 4 2 3\n\n")},
        {"a negative cell", stored("\n\n15\n2 -1 7 8 1 6\n0 4 0 4 2 3\n\n")},
        {"a row total that does not add up", stored("\n\n15\n2 1 7 8 1 6\n0 4 0 4 2 3\n\n")},
        {"an entrant outside the table", stored("\n\n15\n4 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"a negative entrant", stored("\n\n15\n-1 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"minutes with a leading zero", stored("\n\n015\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"minutes with a plus sign", stored("\n\n+15\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"minutes of -0", stored("\n\n-0\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"minutes beyond 16 bits", stored("\n\n40000\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"the largest minutes", stored("\n\n-32768\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n"), true},
        {"minutes that are not a number", stored("\n\n1x\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"a colour line an item short", stored("\n\n15\n2 1 7 6 1\n0 4 0 4 2 3\n\n")},
        {"a colour line an item long", stored("\n\n15\n2 1 7 6 1 6 6\n0 4 0 4 2 3\n\n")},
        {"two blanks", stored("\n\n15\n2 1  7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"a tab", stored("\n\n15\n2 1\t7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"a blank at the end of a line", stored("\n\n15\n2 1 7 6 1 6 \n0 4 0 4 2 3\n\n")},
        {"a blank at the start of a line", stored("\n\n15\n 2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"minutes of two items", stored("\n\n15 2\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"minutes with a tab in them", stored("\n\n15\t2\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"no minutes line", stored("\n\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"a colour line for the minutes", stored("\n\n0 4 0 4 2 3\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"a line too many", stored("\n\n15\n2 1 7 6 1 6\n0 4 0 4 2 3\n0 4 0 4 2 3\n\n")},
        {"cut short by an empty line", stored("\n\n15\n2 1 7 6 1 6\n\n")},
        {"only the minutes", stored("\n\n15\n\n")},
        {"a line of blanks to close it", stored("\n\n15\n2 1 7 6 1 6\n0 4 0 4 2 3\n  \n")},
        {"a line of blanks inside it", stored("\n\n15\n \n0 4 0 4 2 3\n\n")},
        {"a tab for a separator line", stored("\n\t\n15\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"one empty line for a separator", stored("\n15\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"three empty lines for a separator", stored("\n\n\n15\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"no separator", stored("15\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"an abandoned run", stored("\n\n\n\n15\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n"), true},
        {"a line end of LF alone", "\r\n\r\n15\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n"},
        {"an empty line of LF alone", "\r\n\n15\r\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n"},
        {"a stray carriage return", "\r\n\r\n15\r\n2 1 7\r6 1 6\r\n0 4 0 4 2 3\r\n\r\n"},
        {"a carriage return before the line end",
         "\r\n\r\n15\r\r\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n"},
        {"a zero byte", stored(std::string(kZeroByteRun, sizeof kZeroByteRun - 1))},
        {"a byte above ASCII", stored("\n\n15\n2 1 7 6 1 6\n0 4 0 4 2 \xFF\n\n")},
        {"a long number",
         stored("\n\n" + std::string(3000, '1') + "\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"a long line of blanks",
         stored("\n" + std::string(3000, ' ') + "\n15\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n")},
        {"a Ctrl-Z inside", stored("\n\n15\n2 1 7 6\x1A 1 6\n0 4 0 4 2 3\n\n")},
        // An editor's Ctrl-Z with a line end after it is text after the Ctrl-Z; a last line
        // of a lone CR is a stray CR there, not a line end.
        {"a Ctrl-Z then CR LF", stored("\n\n15\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n\x1A\n"), false, 14,
         "data after a Ctrl-Z"},
        {"a Ctrl-Z then LF", stored("\n\n15\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n") + "\x1A\n", false, 14,
         "data after a Ctrl-Z"},
        {"a lone CR for a line", stored("\n\n15\n2 1 7 6 1 6\n0 4 0 4 2 3\n\n") + "\r", false, 14,
         "carriage return that is not part of a line end"},
    };
    return cases;
}

// Kilobytes of sound runs on both sides: far more than the fast paths need at hand.
constexpr int kAround = 150;

// The reading hands out in file order, in one pass: the header once and first, whatever
// the damage, then each level, then the problems, through a stream as from bytes kept.
TEST(RoundReaderCallbacks, HeaderFirstThenLevelsThenProblems) {
    struct Order : RoundHandler {
        void header(const RoundState& read) override {
            order += 'H';
            level_field = read.level_number;
        }
        void level(const StoredLevel&) override { order += 'L'; }
        void problem(const RoundProblem&) override { order += 'P'; }
        std::string order;
        int level_field = -1;
    };
    const std::string sound = worked_example::kAfterRun2;
    const struct {
        const char* what;
        std::string bytes;
        const char* order;
        int level_field;
    } cases[] = {
        {"a sound file", sound, "HLL", 2},
        {"a wrong row total",
         sound.substr(0, sound.find("6 1 6")) + "9" + sound.substr(sound.find("6 1 6") + 1), "HLLP",
         2},
        {"a header line missing", worked_example::kNamesLine, "HP", 0},
        {"an empty file", "", "HP", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t buffer : {std::size_t{16}, kReadBufferBytes}) {
            PieceSource source(c.bytes, 3);
            Order order;
            read_round(source, order, {}, buffer);
            EXPECT_EQ(order.order, c.order);
            EXPECT_EQ(order.level_field, c.level_field);
        }
    }
}

TEST(RoundReaderPaths, EveryDamageReadsAlikeWithTheFastPathsAndWithout) {
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.what);
        const std::string short_file = header(2) + kBlock + d.runs;
        const std::string long_file =
            header(2 * kAround + 2) + kBlock + good_runs(kAround) + d.runs + good_runs(kAround);
        for (const std::string* file : {&short_file, &long_file}) {
            SCOPED_TRACE(file == &short_file ? "short" : "long");
            for (ReadScope scope : {ReadScope::everything, ReadScope::layout}) {
                SCOPED_TRACE(scope == ReadScope::everything ? "everything" : "layout");
                const std::string careful = read_as(*file, scope, true);
                EXPECT_EQ(read_as(*file, scope, false), careful);
                // Through buffers too small for some lines, in pieces of any size.
                for (std::size_t buffer : {16u, 300u, 4096u})
                    EXPECT_EQ(read_as(*file, scope, false, buffer, 7), careful) << buffer;
            }
        }
        // The damage is seen, however much is read fast around it.
        for (const std::string* file : {&short_file, &long_file}) {
            const std::string read = read_as(*file, ReadScope::everything, false);
            EXPECT_EQ(read.find("): ") == std::string::npos, d.sound) << read;
        }
        // At the very end of a file, reported at its line in its own words, by the checker's
        // reading and a run's alike.
        if (d.line_at_end == 0) continue;
        for (ReadScope scope : {ReadScope::everything, ReadScope::layout}) {
            const std::string read = read_as(short_file, scope, false);
            const std::size_t at = read.find("\n" + std::to_string(d.line_at_end) + " (");
            ASSERT_NE(at, std::string::npos) << read;
            EXPECT_EQ(read.find(std::string("): ") + d.problem_at_end, at), read.find("): ", at))
                << read;
        }
    }
}

// The layout alone, chunk by chunk: the masks of each processor take the same runs as
// those worked out a byte at a time, from any start, and take the sound ones at all.
TEST(RoundReaderPaths, PlainRunsAreTakenAlikeByEveryWayOfLookingAtTheBytes) {
    using fast_read::ByteMasks;
    using fast_read::plain_runs;
    const std::string sound = good_runs(kAround);
    const fast_read::PlainRuns whole =
        plain_runs(sound.data(), sound.size(), 2, true, ByteMasks::plain);
    EXPECT_GT(whole.blocks, static_cast<std::size_t>(kAround - 10));
    EXPECT_EQ(whole.lines, whole.blocks * 6);
    EXPECT_EQ(whole.separators, static_cast<int>(whole.blocks));
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.what);
        const std::string body = good_runs(20) + d.runs + good_runs(20);
        for (std::size_t from = 0; from < 200; ++from) {
            for (bool after_block : {false, true}) {
                const char* begin = body.data() + from;
                const std::size_t size = body.size() - from;
                const fast_read::PlainRuns plain =
                    plain_runs(begin, size, 2, after_block, ByteMasks::plain);
                for (ByteMasks masks : {ByteMasks::sse2, ByteMasks::avx2, ByteMasks::best}) {
                    const fast_read::PlainRuns other =
                        plain_runs(begin, size, 2, after_block, masks);
                    ASSERT_EQ(other.bytes, plain.bytes) << from;
                    ASSERT_EQ(other.lines, plain.lines) << from;
                    ASSERT_EQ(other.blocks, plain.blocks) << from;
                    ASSERT_EQ(other.separators, plain.separators) << from;
                }
            }
        }
    }
}

// The raw block reader's numbers are those that base/number.h calls written, with the
// same values: every item of up to six characters of digits, signs and a letter.
TEST(RoundReaderPaths, TheRawNumberReaderAgreesWithTheOneNumberReader) {
    const std::string alphabet = "0159-+x";
    std::vector<std::string> items = {"32767", "32768",  "-32768", "-32769",
                                      "99999", "100000", "-10000", "1000000"};
    std::vector<std::string> level = {""};
    for (int length = 1; length <= 6; ++length) {
        std::vector<std::string> longer;
        for (const std::string& item : level)
            for (char c : alphabet) longer.push_back(item + c);
        items.insert(items.end(), longer.begin(), longer.end());
        level = std::move(longer);
    }
    for (const std::string& item : items) {
        for (const char* after : {" ", "\r\n"}) {
            const std::string bytes = item + after + std::string(16, 'x');
            int value = 0;
            const char* end = fast_read::written_number(bytes.data(), value);
            const bool taken = end == bytes.data() + item.size();
            const WrittenNumber careful = read_written_int16(item);
            ASSERT_EQ(taken, careful.form == NumberForm::written) << item;
            if (taken) {
                ASSERT_EQ(value, careful.value) << item;
            }
        }
    }
}

// The level separators of runs 2 to `runs`, all abandoned.
std::string runs_up_to(int runs) {
    std::string text;
    for (int run = 2; run <= runs; ++run) text += "\r\n\r\n";
    return text;
}

// What a recording run reads of the header: its items, where it ends, and what it means
// for the run (nothing that stops it: the run writes the header again as the writer does).
TEST(RunsReadOfTheHeader, FormsThatARunWritesAgainAreAccepted) {
    const std::vector<std::string> four = {"ALPHA", "BRAVO", "CHARLIE", "DELTA"};
    const struct {
        const char* what;
        std::string bytes;
        int tournament, entrants;
        std::vector<std::string> names;
        int level, nodes;
        std::size_t header_bytes;
    } cases[] = {
        {"as written", header(1) + kBlock, 3, 4, four, 1, 2, 39},
        {"LF alone", "3 4 ALPHA BRAVO CHARLIE DELTA \n1 2\n\n" + kBlock, 3, 4, four, 1, 2, 36},
        {"other spacing and tabs", "3  4\tALPHA BRAVO CHARLIE\v DELTA\r\n 1\f2 \r\n\r\n" + kBlock,
         3, 4, four, 1, 2, 42},
        {"a line of blanks for its empty line",
         worked_example::kNamesLine + "1 2\r\n \r\n" + kBlock, 3, 4, four, 1, 2, 40},
        {"Ctrl-Zs at the end", header(1) + kBlock + "\x1A\x1A", 3, 4, four, 1, 2, 39},
        {"no empty line after it", "3 0 \r\n2 2\r\n" + kBlock, 3, 0, {}, 2, 2, 11},
        {"its empty line and the body missing", "3 0 \r\n2 1\r\n", 3, 0, {}, 2, 1, 11},
        {"a carriage return inside a name",
         "3 1 AL\rPHA \r\n1 2\r\n\r\n",
         3,
         1,
         {"ALPHA"},
         1,
         2,
         20},
        {"no entrants", "3 0 \r\n1 4\r\n\r\n", 3, 0, {}, 1, 4, 13},
        {"fourteen seven-letter names",
         "9 14 AAAAAAA B C D E F G H I J K L M NNNNNNN \r\n32766 4\r\n\r\n" + runs_up_to(32766),
         9,
         14,
         {"AAAAAAA", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "NNNNNNN"},
         32766,
         4,
         58},
        {"16-bit limits",
         "-32768 0 \r\n32766 1\r\n\r\n" + runs_up_to(32766),
         -32768,
         0,
         {},
         32766,
         1,
         22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RoundRead read = read_round(c.bytes, ReadOptions{ReadScope::layout});
        PieceSource source(c.bytes, 5);
        RoundKeeper keeper;
        const RoundScan scan = read_round(source, keeper, ReadOptions{ReadScope::layout}, 16);
        for (const RoundProblem& p : keeper.finish(scan).problems)
            EXPECT_FALSE(refuses_append(p.reach)) << p.line << ": " << p.what;
        const RoundState& h = read.round.header;
        EXPECT_EQ(h.tournament_number, c.tournament);
        EXPECT_EQ(h.entrant_count, c.entrants);
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(name_text(h.entrants[i]), c.names[i]);
        for (std::size_t i = c.names.size(); i < kMaxEntrants; ++i)
            EXPECT_EQ(name_text(h.entrants[i]), "");
        EXPECT_EQ(h.level_number, c.level);
        EXPECT_EQ(h.nodes_per_level, c.nodes);
        EXPECT_EQ(scan.header_bytes, c.header_bytes);
    }
}

// A header that the checker cannot read in full, and that is none of the forms a run
// records onto, stops a run at the first such problem.
TEST(RunsReadOfTheHeader, HeadersThatCannotBeReadInFullAreRefused) {
    const struct {
        std::string bytes;
        std::size_t line;
        std::string problem;
    } cases[] = {
        {"3 4 ALPHA BRAVO\r\n", 1, "4 entrants, but 2 names"},
        {"3 4 ALPHA BRAVO CHARLIE \r\n1 2\r\n\r\n15\r\n", 1, "4 entrants, but 3 names"},
        {"3 1 ALPHA \r\n1", 1, "the header is cut short: it has 1 of its 3 lines"},
        {"3 0 \r\n7 1", 1, "the header is cut short: it has 1 of its 3 lines"},
        {"3 1 ALPHA \r\n1 2\x1A\r\n\r\n", 2,
         "data after a Ctrl-Z, which ends the readable "
         "text: the rest of the file is lost to every reader"},
        {"3 1 ALPHA \r\n1 x\r\n\r\n", 2, "nodes per level 'x' is not a number"},
        {"3 1 ALPHA \r\n1 2x\r\n\r\n", 2, "nodes per level '2x' is not a number"},
        {"T3 0 \r\n1 2\r\n\r\n", 1, "tournament number 'T3' is not a number"},
        {"3 - \r\n1 2\r\n\r\n", 1, "entrant count '-' is not a number"},
        {"3 0 \r\n+ 2\r\n\r\n", 2, "level field '+' is not a number"},
        {"3 15 A B C D E F G H I J K L M N O \r\n1 2\r\n\r\n", 1,
         "entrant count 15 is outside 0..14"},
        {"3 -1 \r\n1 2\r\n\r\n", 1, "entrant count -1 is outside 0..14"},
        {"3 3 A B TOOLONGNAME \r\n1 2\r\n\r\n", 1,
         "name 'TOOLONGNAME' is longer than 7 characters"},
        {"3 1 \x1B]0;x\x07'\\abc \r\n1 2\r\n\r\n", 1,
         "name '\\x1B]0;x\\x07\\'\\\\abc' is longer than 7 characters"},
        {std::string("3 1 AB") + '\0' + "C \r\n1 2\r\n\r\n", 1,
         "name 'AB\\x00C' holds a zero byte"},
        {"3 1 ALPHA \r\n1 5\r\n\r\n", 2, "nodes per level 5 is outside 1..4"},
        {"3 1 ALPHA \r\n1 0\r\n\r\n", 2, "nodes per level 0 is outside 1..4"},
        {"3 1 ALPHA \r\n0 2\r\n\r\n", 2, "level field 0 is not a count of runs (1 or more)"},
        {"3 1 ALPHA \r\n-1 2\r\n\r\n", 2, "level field -1 is not a count of runs (1 or more)"},
        // Written again, a number beyond 16 bits would silently become another one.
        {"3 0 \r\n65537 2\r\n\r\n", 2, "level field '65537' is outside -32768..32767"},
        {"65539 0 \r\n1 2\r\n\r\n", 1, "tournament number '65539' is outside -32768..32767"},
        {"3 0 \r\n1 2 3\r\n\r\n", 2,
         "header line 2 holds 2 numbers (the level field and the "
         "nodes per level); this one holds 3 items"},
    };
    TempDir dir;
    const std::string path = dir.file("ROUND012.T03");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        write_file(path, c.bytes);
        RoundFile file(path);
        const RoundFile::Found found = file.open_or_create();
        ASSERT_TRUE(found);
        RoundState state;
        state.level_number = 5;
        try {
            file.read_for_append(state, *found.existing());
            ADD_FAILURE() << "not refused";
        } catch (const RoundFileError& error) {
            EXPECT_EQ(error.line(), c.line);
            EXPECT_EQ(std::string(error.what()).substr(0, c.problem.size()), c.problem);
        }
        EXPECT_EQ(state.level_number, 5);
        EXPECT_TRUE(file.close());
        EXPECT_EQ(read_file(path), c.bytes);
    }
}

// Of what text mode hides, a run tells apart what it mends (in the header it writes again,
// final Ctrl-Zs it drops) from what stays in the file and what stops it.
TEST(RunsReadOfTheHeader, WhatTextModeHidesIsToldApartForTheHeaderAndTheBody) {
    const std::string lf_header = "3 4 ALPHA BRAVO CHARLIE DELTA \n1 2\n\n";
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::pair<std::size_t, ProblemReach>> problems;
    } cases[] = {
        {"LF alone in the header", lf_header + kBlock, {{1, ProblemReach::mended}}},
        {"LF alone in the header and the body",
         lf_header + "15\n2 1 7 6 1 6\r\n0 4 0 4 2 3\n\r\n",
         {{1, ProblemReach::mended}, {4, ProblemReach::stays}}},
        {"a stray CR in the header", "3 1 AL\rPHA \r\n1 2\r\n\r\n", {{1, ProblemReach::mended}}},
        {"a stray CR in the body",
         header(1) + "15\r\n2 1 7\r6 1 6\r\n0 4 0 4 2 3\r\n\r\n",
         {{5, ProblemReach::misplaces}}},
        {"Ctrl-Zs after a Ctrl-Z",
         header(1) + kBlock + "\x1A\x1A\x1A",
         {{8, ProblemReach::mended}}},
        {"text after a Ctrl-Z", header(1) + kBlock + "\x1A\x1Ax", {{8, ProblemReach::hides}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RoundRead read = read_round(c.bytes, ReadOptions{ReadScope::layout});
        std::vector<std::pair<std::size_t, ProblemReach>> found;
        for (const RoundProblem& p : read.problems) found.emplace_back(p.line, p.reach);
        EXPECT_EQ(found, c.problems);
    }
}

}  // namespace
}  // namespace zorfe::test
