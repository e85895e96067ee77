// Reading a stored header back: what is read, where it ends in the stored bytes, whether
// it is exactly what the writer writes, and every way a header can be refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "roundfile/header.h"

namespace zorfe::test {
namespace {

// Feeds stored headers to read_header and compares the outcome and the RoundState it fills.
// Accepted headers must give their values, the length they take in the stored bytes and whether
// they are in the writer's own form; refused ones must give an exact message and change nothing in
// the state. The last test cuts files at every length for read_header_prefix, using the refused
// headers again, and holds each decided answer against that of the whole file.
const std::string kHeader = "3 4 ALPHA BRAVO CHARLIE DELTA \r\n1 2\r\n\r\n";
const std::string kBlock = "15\r\n2 1 7 6 1 6\r\n0 4 0 4 2 3\r\n\r\n";

// An accepted header and what reading it must give. stored_length counts the bytes as they lie in
// the file, dropped carriage returns included; canonical is true only where those bytes are what
// the writer would produce.
struct Good {
    const char* what;
    std::string stored;
    int tournament, entrants;
    std::vector<std::string> names;
    int level, nodes;
    std::size_t stored_length;
    bool canonical;
};

TEST(ReadHeader, AcceptedHeaders) {
    const std::vector<std::string> kFour = {"ALPHA", "BRAVO", "CHARLIE", "DELTA"};
    // The length includes the closing empty line only when there is one: "3 0 \r\n7 1\r\n"
    // followed by "15" ends after 6 + 5 = 11 bytes, so the block's first line is left alone. A
    // Ctrl-Z ends the header where it stands, after 32 + 3 = 35 bytes. Signs and leading zeros are
    // read, as in "+01" for 1, but make the header not canonical.
    const Good cases[] = {
        {"as written", kHeader + kBlock, 3, 4, kFour, 1, 2, 39, true},
        {"LF alone", "3 4 ALPHA BRAVO CHARLIE DELTA \n1 2\n\n15\n", 3, 4, kFour, 1, 2, 36, false},
        {"other spacing and tabs", "3  4\tALPHA BRAVO\r\nCHARLIE\v DELTA\r\n 1\f2 \r\n\r\n9\r\n", 3,
         4, kFour, 1, 2, 43, false},
        {"Ctrl-Z at the end", kHeader + "\x1A", 3, 4, kFour, 1, 2, 39, true},
        {"Ctrl-Z after the nodes", "3 4 ALPHA BRAVO CHARLIE DELTA \r\n1 2\x1A\r\n\r\n", 3, 4, kFour,
         1, 2, 35, false},
        {"no empty line after it", "3 0 \r\n7 1\r\n15\r\n", 3, 0, {}, 7, 1, 11, false},
        {"ends after the nodes", "3 0 \r\n7 1", 3, 0, {}, 7, 1, 9, false},
        {"CR inside a name is dropped",
         "3 1 AL\rPHA \r\n1 2\r\n\r\n",
         3,
         1,
         {"ALPHA"},
         1,
         2,
         20,
         false},
        {"no entrants", "3 0 \r\n1 4\r\n\r\n", 3, 0, {}, 1, 4, 13, true},
        {"fourteen seven-letter names",
         "9 14 AAAAAAA B C D E F G H I J K L M NNNNNNN \r\n32766 4\r\n\r\n",
         9,
         14,
         {"AAAAAAA", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "NNNNNNN"},
         32766,
         4,
         58,
         true},
        {"signs", "-4 +1 X \r\n+5 +01\r\n\r\n", -4, 1, {"X"}, 5, 1, 20, false},
        {"16-bit limits", "-32768 0 \r\n32766 1\r\n\r\n", -32768, 0, {}, 32766, 1, 22, true},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.what);
        RoundState state;
        state.round_number = 12;
        // A name in the last slot, left from earlier use. No case has it, so the reader must clear
        // the slots beyond those it fills.
        set_name(state.entrants[13], "STALE");
        const HeaderRead read = read_header(c.stored, state);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.stored_length, c.stored_length);
        EXPECT_EQ(read.canonical, c.canonical);
        EXPECT_EQ(state.tournament_number, c.tournament);
        EXPECT_EQ(state.round_number, 12);  // not stored in the header
        EXPECT_EQ(state.entrant_count, c.entrants);
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(name_text(state.entrants[i]), c.names[i]);
        // Every slot after the header's own names must be empty, up to the last.
        for (std::size_t i = c.names.size(); i < kMaxEntrants; ++i)
            EXPECT_EQ(name_text(state.entrants[i]), "");
        EXPECT_EQ(state.level_number, c.level);
        EXPECT_EQ(state.nodes_per_level, c.nodes);
    }
}

struct Bad {
    std::string stored;
    std::string error;
};

// One list for two tests: the refusals themselves, and the reading of pieces further down.
const std::vector<Bad>& refused_headers() {
    // Names are quoted in messages with control bytes as \x1B, with quotes and backslashes
    // escaped, and cut to 24 characters followed by "..." when longer. A level field of 32767 fits
    // 16 bits but is refused, since counting it up would give 32768. The name with a zero byte is
    // put together from parts because a plain literal would end at the zero.
    static const std::vector<Bad> cases = {
        {"", "the header is cut short"},
        {"3 4 ALPHA BRAVO\r\n", "the header is cut short"},
        {"3 4 ALPHA BRAVO CHARLIE DELTA \r\n1", "the header is cut short"},
        {"3 4 ALPHA BRAVO\x1A CHARLIE DELTA \r\n1 2\r\n\r\n", "the header is cut short"},
        {"3 1 ALPHA \r\n1 x\r\n\r\n", "the number of nodes per level \"x\" is not a number"},
        {"3 1 ALPHA \r\n1 2x\r\n\r\n", "the number of nodes per level \"2x\" is not a number"},
        {"T3 0 \r\n1 2\r\n\r\n", "the tournament number \"T3\" is not a number"},
        {"3 - \r\n1 2\r\n\r\n", "the number of entrants \"-\" is not a number"},
        {"3 0 \r\n+ 2\r\n\r\n", "the level field \"+\" is not a number"},
        {"3 15 A B C D E F G H I J K L M N O \r\n1 2\r\n\r\n",
         "the header holds 15 entrants; at most 14 are allowed"},
        {"3 -1 \r\n1 2\r\n\r\n", "the number of entrants is -1; it must be 0 to 14"},
        {"3 3 A B TOOLONGNAME \r\n1 2\r\n\r\n",
         "entrant 3's name \"TOOLONGNAME\" is longer than 7 characters"},
        {"3 1 \x1B]0;x\x07\"\\abc \r\n1 2\r\n\r\n",
         "entrant 1's name \"\\x1B]0;x\\x07\\\"\\\\abc\" is longer than 7 characters"},
        {"3 1 " + std::string(30, 'Z') + " \r\n1 2\r\n\r\n",
         "entrant 1's name \"" + std::string(24, 'Z') + "...\" is longer than 7 characters"},
        {std::string("3 1 AB") + '\0' + "C \r\n1 2\r\n\r\n",
         "entrant 1's name \"AB\\x00C\" holds a zero byte"},
        {"3 1 ALPHA \r\n1 5\r\n\r\n", "nodes per level is 5; it must be 1 to 4"},
        {"3 1 ALPHA \r\n1 0\r\n\r\n", "nodes per level is 0; it must be 1 to 4"},
        {"3 1 ALPHA \r\n32767 2\r\n\r\n",
         "the level field is 32767; it must be 1 to 32766 so that it can be counted up"},
        {"3 1 ALPHA \r\n-1 2\r\n\r\n",
         "the level field is -1; it must be 1 to 32766 so that it can be counted up"},
        {"3 1 ALPHA \r\n0 2\r\n\r\n",
         "the level field is 0; it must be 1 to 32766 so that it can be counted up"},
        // Rewritten, a number beyond 16 bits would silently become another one.
        {"3 0 \r\n65537 2\r\n\r\n", "the level field \"65537\" is outside -32768..32767"},
        {"65539 0 \r\n1 2\r\n\r\n", "the tournament number \"65539\" is outside -32768..32767"},
        {"3 0 \r\n1 -65535\r\n\r\n",
         "the number of nodes per level \"-65535\" is outside -32768..32767"},
        {"3 0 \r\n1 2 3\r\n\r\n", "the line of the nodes per level goes on with \"3\""},
    };
    return cases;
}

TEST(ReadHeader, RefusedHeadersSayWhatIsWrongAndLeaveTheStateAlone) {
    for (const Bad& c : refused_headers()) {
        SCOPED_TRACE(c.stored);
        // Filled with values that none of the refused headers holds, so even a single field stored
        // before the refusal would show.
        RoundState state;
        state.tournament_number = 77;
        state.entrant_count = 2;
        set_name(state.entrants[0], "KEEP");
        state.level_number = 5;
        state.nodes_per_level = 3;
        const HeaderRead read = read_header(c.stored, state);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(state.tournament_number, 77);
        EXPECT_EQ(state.entrant_count, 2);
        EXPECT_EQ(name_text(state.entrants[0]), "KEEP");
        EXPECT_EQ(state.level_number, 5);
        EXPECT_EQ(state.nodes_per_level, 3);
    }
}

// The file is read a piece at a time: a piece that ends anywhere must either ask for more
// or already give exactly what the whole file gives.
TEST(ReadHeader, AnyFirstPieceAsksForMoreOrAgreesWithTheWholeFile) {
    // Endings where a cut matters most: stray carriage returns before a line feed, a block with no
    // empty line before it, and blanks and a Ctrl-Z after the nodes.
    std::vector<std::string> files = {
        kHeader + kBlock, "3 4 ALPHA BRAVO CHARLIE DELTA \n1 2\n\n15\n", "3 0 \r\n7 1\r\r\r\n\r\n",
        "3 0 \r\n7 1\r\n15\r\n", "3 0 \r\n7 1  \r\n\x1A"};
    // Refusals must not depend on the cut either: a piece may not report an error that the whole
    // file would not give.
    for (const Bad& c : refused_headers()) files.push_back(c.stored);
    for (const std::string& file : files) {
        RoundState whole_state;
        const HeaderRead whole = read_header(file, whole_state);
        // Runs from the empty piece to the full file. Even at full length the prefix reader may
        // ask for more, as it is not told that the file ends there.
        for (std::size_t size = 0; size <= file.size(); ++size) {
            SCOPED_TRACE(file.substr(0, size));
            RoundState state;
            const HeaderRead piece =
                read_header_prefix(std::string_view(file).substr(0, size), state);
            // Of "3 0 \r\n7 1\r\n15" the first 9 bytes would be a complete header if the file
            // ended there, with length 9, but the whole gives 11. Such a piece has to ask for more
            // instead of answering.
            if (piece.needs_more) {
                // An accepted header has 1 to 4 nodes, so 0 shows that nothing was stored from an
                // undecided piece.
                EXPECT_EQ(state.nodes_per_level, 0);
                continue;
            }
            EXPECT_EQ(piece.ok, whole.ok);
            EXPECT_EQ(piece.error, whole.error);
            // The length must agree for refused headers too, not just for accepted ones.
            EXPECT_EQ(piece.stored_length, whole.stored_length);
            EXPECT_EQ(piece.canonical, whole.canonical);
            EXPECT_EQ(state.level_number, whole_state.level_number);
        }
    }
}

}  // namespace
}  // namespace zorfe::test
