// The command line as getopt_long reads it: which command, which operands, and why a
// command line is refused.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zorfe {
namespace {

using Words = std::vector<std::string>;

// Accepted lines, where options and operands may be mixed: 'a --check b' gives check with the
// operands a and b. Without a command option the command is record. Of two --format options the
// last one counts, so csv followed by text gives text.
TEST(CommandLine, OptionsAnywhereAndBothFormatSpellings) {
    struct Case {
        Words words;
        Command command;
        // Empty where the words hold no --format.
        std::string format;
        // As typed and in the order typed: 007 stays text with its zeros, and after -- even
        // --standings and -h land here.
        Words operands;
    } cases[] = {
        {{}, Command::record, "", {}},
        {{"3", "12"}, Command::record, "", {"3", "12"}},
        {{"3", "12", "extra"}, Command::record, "", {"3", "12", "extra"}},
        {{"--", "3"}, Command::record, "", {"3"}},
        {{"--check", "a", "b"}, Command::check, "", {"a", "b"}},
        {{"a", "--check", "b"}, Command::check, "", {"a", "b"}},
        {{"--check", "--", "--standings", "-h"}, Command::check, "", {"--standings", "-h"}},
        {{"--check", "-"}, Command::check, "", {"-"}},
        {{"--standings", "--format=csv", "f"}, Command::standings, "csv", {"f"}},
        {{"--standings", "--format", "csv", "f"}, Command::standings, "csv", {"f"}},
        {{"f", "--format", "json", "--standings"}, Command::standings, "json", {"f"}},
        {{"--standings", "--format=csv", "--format=text", "f"}, Command::standings, "text", {"f"}},
        // The value of --format is the next word, whatever it looks like; the report
        // command then refuses an unknown name itself.
        {{"--standings", "--format", "--check", "f"}, Command::standings, "--check", {"f"}},
        {{"--stand", "--form=html", "f"}, Command::standings, "html", {"f"}},
        {{"--levels", "--format=json", "f"}, Command::levels, "json", {"f"}},
        {{"--check", "--check", "f"}, Command::check, "", {"f"}},
        {{"--correct", "f", "2"}, Command::correct, "", {"f", "2"}},
        {{"--remove", "f", "007"}, Command::remove, "", {"f", "007"}},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse_command_line(c.words);
        // One loop serves the whole table, so the words are printed with a failure to tell which
        // row it was.
        const std::string shown = ::testing::PrintToString(c.words);
        EXPECT_EQ(line.error, "") << shown;
        EXPECT_EQ(line.command, c.command) << shown;
        EXPECT_EQ(line.format, c.format) << shown;
        EXPECT_EQ(line.operands, c.operands) << shown;
        // Help or version would take the place of the command, so neither may be set, not even by
        // the -h that follows -- in one of the rows.
        EXPECT_FALSE(line.help || line.version) << shown;
    }
}

// Asking for help clears any refusal, whether the faulty word stands before or after it. On their
// own '--c' is ambiguous and '--check --standings' names two commands, yet with -h or --help added
// the error is empty. In -xh the unknown letter even comes first within the same word.
TEST(CommandLine, HelpAndVersionWinOverEverythingElse) {
    for (const Words& words :
         {Words{"-h"}, Words{"--help", "x"}, Words{"x", "--he"}, Words{"--check", "--help"},
          Words{"-Vh"}, Words{"abc", "-h"}, Words{"--help", "--bogus"}, Words{"-hx"}, Words{"-xh"},
          Words{"--c", "-h"}, Words{"--check", "--standings", "--help"}}) {
        const CommandLine line = parse_command_line(words);
        EXPECT_EQ(line.error, "") << ::testing::PrintToString(words);
        EXPECT_TRUE(line.help) << ::testing::PrintToString(words);
    }
    // --correct without operands is refused on its own; -V lifts that refusal just as help does.
    const CommandLine version = parse_command_line({"-V", "--correct"});
    EXPECT_EQ(version.error, "");
    EXPECT_TRUE(version.version);
}

// Number rows check that a value is judged before it is cut to 16 bits. 65548 less 65536 is 12,
// 66535 less 65536 is 999, and -65536 would become 0: each would pass as a round number if it were
// narrowed first. Likewise 40000 must be called past 32767, not negative.
TEST(CommandLine, RefusedWithAReason) {
    struct Case {
        Words words;
        // The full message, compared exactly, so a change of wording in the parser needs the same
        // change here.
        std::string error;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--=csv"}, "unknown option '--'"},
        // A word is shown in a message with its control bytes escaped.
        {{"--\x1b[2J"}, "unknown option '--\\x1B[2J'"},
        {{"3", "\x1b]0;x\a"}, "'\\x1B]0;x\\x07' is not a round number"},
        {{"-x"}, "unknown option '-x'"},
        // After -- a word is an operand, never --help.
        {{"--bogus", "--", "--help"}, "unknown option '--bogus'"},
        {{"--c", "f"}, "option '--c' is ambiguous: --check, --correct"},
        {{"--help=yes"}, "option '--help' takes no value"},
        {{"--standings", "f", "--format"}, "option '--format' needs a format name"},
        {{"--standings", "--format=", "f"}, "option '--format' needs a format name"},
        {{"--check", "--format=csv", "f"}, "--format goes with --standings or --levels"},
        {{"--format=csv", "3"}, "--format goes with --standings or --levels"},
        {{"--check", "--standings", "f"}, "--check and --standings are two commands; give one"},
        {{"--check"}, "--check needs at least one round file"},
        {{"--standings", "--format=csv"}, "--standings needs at least one round file"},
        {{"--levels"}, "--levels needs a round file"},
        {{"--levels", "f", "g"}, "--levels takes one round file; 'g' is one too many"},
        {{"--correct"}, "--correct needs a round file and a level number"},
        {{"--remove", "f"}, "--remove needs a level number after the round file"},
        // A level as the frag screen's title shows it, whatever a round number would take.
        {{"--correct", "f", "x2"}, "'x2' is not a level number (1 or more)"},
        {{"--remove", "f", " +2x"}, "' +2x' is not a level number (1 or more)"},
        {{"--remove", "f", "0"}, "'0' is not a level number (1 or more)"},
        {{"--correct", "f", "100000"}, "'100000' is not a level number (1 or more)"},
        {{"--correct", "f", "2", "3"},
         "--correct takes a round file and a level number; '3' is one too many"},
        {{"abc"}, "'abc' is not a tournament number"},
        {{""}, "'' is not a tournament number"},
        {{"+"}, "'+' is not a tournament number"},
        {{"3", "x12"}, "'x12' is not a round number"},
        {{"3", " - 1"}, "' - 1' is not a round number"},
        {{"-1"}, "tournament number -1 is negative; it must be 0 or more"},
        {{"--", "-7", "1"}, "tournament number -7 is negative; it must be 0 or more"},
        {{"40000"}, "tournament number 40000 is past 32767"},
        {{" +32768x"}, "tournament number +32768 is past 32767"},
        {{"3", "65548"}, "round number 65548 is outside 0 to 999"},
        {{"3", "66535"}, "round number 66535 is outside 0 to 999"},
        {{"3", "-65536"}, "round number -65536 is outside 0 to 999"},
        {{"3", "-1"}, "round number -1 is outside 0 to 999"},
        {{"3", "1000"}, "round number 1000 is outside 0 to 999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_command_line(c.words).error, c.error) << ::testing::PrintToString(c.words);
}

// A number ends at the first character that is no digit, and blanks before it are skipped: '12abc'
// counts as 12 and ' 7x' as 7. -0 is zero, so it is not refused as negative. 32767 is the largest
// tournament number taken.
TEST(CommandLine, RoundNumbersAcceptedAtTheirLimits) {
    for (const Words& words : {Words{"0", "0"}, Words{"3", "999"}, Words{"32767", "12"},
                               Words{"12abc", " 7x"}, Words{"-0"}}) {
        // Shows acceptance only; the values read from the words are not compared here.
        EXPECT_EQ(parse_command_line(words).error, "") << ::testing::PrintToString(words);
    }
}

// An unknown option must not end the reading of the line: --stand after --bogus still sets the
// command, so the hint can show the usage that fits.
TEST(CommandLine, ARefusedLineStillNamesItsCommandForTheHint) {
    for (const Words& words :
         {Words{"--bogus", "--stand", "f"}, Words{"-x", "f", "--standings"}, Words{"--standings"}})
        EXPECT_EQ(parse_command_line(words).command, Command::standings)
            << ::testing::PrintToString(words);
    // Behind -- the word --standings is an operand, so the command stays at record.
    EXPECT_EQ(parse_command_line({"--bogus", "--", "--standings"}).command, Command::record);
}

// The hint after a refused command line is the command's usage as --help shows it, within
// 80 columns, with the pointer to --help.
TEST(CommandLine, UsageHintIsTheCommandsUsageWithinEightyColumns) {
    // Here usage and pointer share one line of 71 columns.
    EXPECT_EQ(usage_hint(Command::correct),
              "Usage: zorfe --correct FILE LEVEL  ('zorfe --help' lists every command)");
    const std::string help = help_text();
    // Listed by hand: a new command has to be added here, or its hint goes unchecked.
    for (Command command : {Command::record, Command::check, Command::standings, Command::levels,
                            Command::correct, Command::remove, Command::restore}) {
        const std::string hint = usage_hint(command);
        SCOPED_TRACE(hint);
        EXPECT_EQ(hint.rfind("Usage: zorfe", 0), 0u);
        EXPECT_NE(hint.find("('zorfe --help' lists every command)"), std::string::npos);
        std::size_t start = 0;
        // Walks the hint line by line. Without a further line feed, end becomes hint.size(), and
        // start then moves one past it, which ends the loop.
        for (std::size_t end; start <= hint.size(); start = end + 1) {
            end = std::min(hint.find('\n', start), hint.size());
            const std::string line = hint.substr(start, end - start);
            // Counts bytes, which equal columns as long as the usage is plain ASCII.
            EXPECT_LE(line.size(), 80u) << line;
            // Each line of the usage stands in --help as well.
            const std::string usage = line.substr(7, line.find("  ('zorfe") - 7);
            // Seven characters, 'Usage: ' or an indent as wide, were taken off above, and the
            // pointer cut from the end; for --correct that leaves 'zorfe --correct FILE LEVEL'. A
            // pointer on a line of its own is left whole and skipped here, being no usage to look
            // up. A line shorter than seven characters would make substr throw, so the hint must
            // not end in a line feed.
            if (usage.rfind("('zorfe", 0) != 0) {
                EXPECT_NE(help.find(usage), std::string::npos);
            }
        }
    }
}

}  // namespace
}  // namespace zorfe
