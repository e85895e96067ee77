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

}  // namespace
}  // namespace zorfe::test
