// zorfe --rename through the built binary: the exact bytes of the renamed round file and
// of the copy kept beside it, names refused as registration refuses them, and refusals
// that leave the folder as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

const char* const kName = "ROUND002.T05";

// "\n" for each CR LF; 0x94 is o with diaeresis in code page 437.
std::string round_text(const std::string& names) {
    // The callers pass the names already in the file's own encoding, one byte to a letter and a
    // single space between them. Nothing else varies, so the texts before and after a rename
    // differ in the names alone.
    std::string text =
        "5 3 " + names +
        " \n2 2\n\n10\n0 0 3 3 1 6\n1 1 0 1 2 3\n\n\n\n12\n2 4 1 -3 1 8\n0 2 2 0 2 2\n\n";
    std::string bytes;
    // Bytes other than the line feed go through untouched, 0x94 among them; "2 2\n" comes out as
    // five bytes, ending in CR LF.
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// Names go in as UTF-8 on the command line and must land in the file as single bytes: C3 B6 is
// stored as 94, C3 85 as 8F. The second new name is 8 bytes of UTF-8 but 7 characters, so it also
// shows that the length limit counts characters.
TEST(Rename, RenamesTheEntrantInTheHeaderAndKeepsTheFileAsItWas) {
    const struct {
        const char* old_name;
        const char* new_name;
        std::string before, after;
        std::string said;
    } cases[] = {
        {"Bj\xC3\xB6rn", "Bjorn", round_text("Bj\x94rn ANNA EMILE"), round_text("Bjorn ANNA EMILE"),
         "entrant Bj\xC3\xB6rn renamed Bjorn"},
        // Longer and shorter than the old name, and a letter stored as one byte.
        {"ANNA", "\xC3\x85nnabel", round_text("Bjorn ANNA EMILE"),
         round_text("Bjorn \x8Fnnabel EMILE"), "entrant ANNA renamed \xC3\x85nnabel"},
        {"EMILE", "E", round_text("Bjorn ANNA EMILE"), round_text("Bjorn ANNA E"),
         "entrant EMILE renamed E"},
    };
    // Each case gets a folder of its own, so the copy kept by one rename cannot be met by the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        TempDir dir;
        write_file(dir.file(kName), c.before);
        const RunResult run =
            run_zorfe(dir.path(), {"--rename", kName, c.old_name, c.new_name}, "");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "zorfe: ROUND002.T05: " + c.said +
                               "; the file as it was is kept as ROUND002-T05.bak\n");
        EXPECT_EQ(read_file(dir.file(kName)), c.after);
        EXPECT_EQ(read_file(dir.file("ROUND002-T05.bak")), c.before);
        // The renamed file must still pass as a sound round, not merely match the expected bytes.
        EXPECT_EQ(run_zorfe(dir.path(), {"--check", kName}, "").status, 0);
    }
}

TEST(Rename, RefusesWhatRegistrationRefusesAndChangesNothing) {
    const std::string stored = round_text("Bj\x94rn ANNA EMILE");
    const std::string refused = "; the file was not changed\n";
    // `names` holds the old name, then the new one; `err` is the message after the "zorfe:
    // ROUND002.T05: " prefix. A tab counts as a word break, while 0x01 counts as a control
    // character. The last case shows that the old name is matched by case, and its message lists
    // the entrants instead of ending in `refused`.
    const struct {
        std::vector<std::string> names;
        std::string err;
    } cases[] = {
        {{"ANNA", "AN NA"}, "the new name 'AN NA' is more than one word" + refused},
        {{"ANNA", "AN\tNA"}, "the new name 'AN\\x09NA' is more than one word" + refused},
        {{"ANNA", "AN\x01NA"}, "the new name 'AN\\x01NA' has a control character" + refused},
        {{"ANNA", "\xE2\x82\xAC"},
         "the new name '\xE2\x82\xAC' has '\xE2\x82\xAC', which a round file cannot store (code "
         "page 437 lacks it)" +
             refused},
        {{"ANNA", "ANNABELL"}, "the new name 'ANNABELL' is longer than 7 characters" + refused},
        {{"ANNA", ""}, "the new name '' is empty" + refused},
        {{"ANNA", "A\xFF"}, "the new name 'A\\xFF' is not UTF-8 text" + refused},
        {{"ANNA", "EMILE"}, "'EMILE' is already an entrant of the round" + refused},
        {{"Anna", "ANNIE"},
         "no entrant is named 'Anna'; the round's entrants: Bj\xC3\xB6rn, ANNA, EMILE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        TempDir dir;
        write_file(dir.file(kName), stored);
        const RunResult run =
            run_zorfe(dir.path(), {"--rename", kName, c.names[0], c.names[1]}, "");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "zorfe: ROUND002.T05: " + c.err);
        EXPECT_EQ(read_file(dir.file(kName)), stored);
        // The round file must be alone in the folder: a refusal that had already made the .bak
        // copy would fail here.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{kName});
    }

    // A damaged file is not rewritten; a name as it is already leaves the file alone.
    TempDir dir;
    // Cuts the final CR LF, leaving one of the two that end the text.
    const std::string damaged = stored.substr(0, stored.size() - 2);
    write_file(dir.file(kName), damaged);
    // ANNIE would be accepted in a sound file, so the damage is the only ground for refusing.
    RunResult run = run_zorfe(dir.path(), {"--rename", kName, "ANNA", "ANNIE"}, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("damaged; it is not used"), std::string::npos) << run.err;
    EXPECT_EQ(read_file(dir.file(kName)), damaged);
    write_file(dir.file(kName), stored);
    run = run_zorfe(dir.path(), {"--rename", kName, "ANNA", "ANNA"}, "");
    // ANNA is an entrant already, as EMILE was above, but here it is the same entrant, so the run
    // succeeds instead of ending with 2.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "zorfe: ROUND002.T05: the entrant is named 'ANNA' already; the file was "
              "not rewritten\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{kName});
}

}  // namespace
}  // namespace zorfe::test
