// Names that JSON must escape, through the built binary: a backslash or a quote in an
// entrant's name (a name is any word of up to seven characters) comes out of
// --standings --format=json and --levels --format=json as valid JSON holding the name.
#include <gtest/gtest.h>

#include <string>

#include "report/json_value.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

TEST(JsonNames, ABackslashOrAQuoteInANameGivesValidJson) {
    for (const std::string name : {"A\\B", "A\\", "\\\\", "Q\"T", "\\\"x"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        write_file(dir.file("ROUND012.T03"), "3 2 " + name + " BRAVO \r\n1 2\r\n\r\n" +
                                                 "15\r\n0 1 7 6 1 6\r\n1 4 0 4 2 3\r\n\r\n");
        const RunResult standings =
            run_zorfe(dir.path(), {"--standings", "--format=json", "ROUND012.T03"}, "");
        ASSERT_EQ(standings.status, 0) << standings.err;
        const RunResult levels =
            run_zorfe(dir.path(), {"--levels", "--format=json", "ROUND012.T03"}, "");
        ASSERT_EQ(levels.status, 0) << levels.err;
        for (const RunResult* run : {&standings, &levels})
            ASSERT_NO_THROW(parse_json(run->out)) << run->out;
        const JsonValue table = parse_json(standings.out);
        EXPECT_EQ(table["entrants"][0]["name"].string, name);
        EXPECT_EQ(table["head_to_head"][0]["fragger"].string, name);
        EXPECT_EQ(parse_json(levels.out)["entrants"][0].string, name);
        EXPECT_EQ(parse_json(levels.out)["levels"][0]["colours"][0]["name"].string, name);
    }
}

// A name's bytes of the control range and above 0x7E come out as the characters that the
// PC shows for them, never as control characters (docs/json-layouts.md).
TEST(JsonNames, EachByteOfANameIsItsCodePage437Character) {
    const struct {
        const char* stored;
        const char* json;
    } cases[] = {
        {"\x01"
         "A",
         "\u263A"
         "A"},
        {"A\x1B", "A\u2190"},
        {"\x7F", "\u2302"},
        {"\x82t", "\u00E9t"},
        {"\x08\x0E\x1F", "\u25D8\u266B\u25BC"},
        {"\xFF", "\u00A0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        TempDir dir;
        write_file(dir.file("ROUND012.T03"), std::string("3 2 ") + c.stored +
                                                 " BRAVO \r\n1 1\r\n\r\n15\r\n0 0 0 1 6\r\n\r\n");
        const RunResult levels =
            run_zorfe(dir.path(), {"--levels", "--format=json", "ROUND012.T03"}, "");
        ASSERT_EQ(levels.status, 0) << levels.err;
        EXPECT_EQ(parse_json(levels.out)["entrants"][0].string, c.json);
        const RunResult standings =
            run_zorfe(dir.path(), {"--standings", "--format=json", "ROUND012.T03"}, "");
        ASSERT_EQ(standings.status, 0) << standings.err;
        EXPECT_NE(standings.out.find(std::string("\"") + c.json + "\""), std::string::npos)
            << standings.out;
    }
}

}  // namespace
}  // namespace zorfe::test
