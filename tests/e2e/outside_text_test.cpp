// Text from outside in every report, through the built binary: a file name as typed that
// holds every control byte and markup, and names read from a round file that hold every
// control byte a name can hold. No control byte reaches the output of any format; the
// JSON reads back as the text itself, the page and the text listing show each control
// byte as \xNN, and the page keeps markup as text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "report/json_value.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace zorfe::test {
namespace {

bool is_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The control bytes of `out` other than the line ends (LF, and CR LF in CSV).
std::string control_bytes_in(const std::string& out) {
    std::string found;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const bool line_end = c == '\n' || (c == '\r' && i + 1 < out.size() && out[i + 1] == '\n');
        if (is_control(static_cast<unsigned char>(c)) && !line_end) found += c;
    }
    return found;
}

std::string hex_escaped(int byte) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    return text;
}

const std::string kBlock = "15\r\n0 1 7 6 1 6\r\n1 4 0 4 2 3\r\n\r\n";

// A file name that is no UTF-8 (a byte that begins no character, a character cut short)
// is written into the JSON with U+FFFD for each such byte, so that the JSON stays UTF-8;
// the page shows the bytes escaped, as every message does.
TEST(OutsideText, AFileNameThatIsNoUtf8IsWrittenWithTheReplacementCharacter) {
    const std::string name = "R\xff\xc3.T03";
    TempDir dir;
    write_file(dir.file(name), "3 2 ALPHA BRAVO \r\n1 2\r\n\r\n" + kBlock);
    const RunResult json = run_zorfe(dir.path(), {"--standings", "--format=json", name}, "");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(parse_json(json.out)["rounds"][0]["file"].string, "R\uFFFD\uFFFD.T03");
    const RunResult page = run_zorfe(dir.path(), {"--standings", "--format=html", name}, "");
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_NE(page.out.find("<span class=\"file\">R\\xFF\\xC3.T03</span>"), std::string::npos)
        << page.out;
}

TEST(OutsideText, AFileNameWithEveryControlByteAndMarkup) {
    std::string name = "R";
    for (int byte = 1; byte < 0x20; ++byte) name += static_cast<char>(byte);
    name += "\x7f<i>&\"'\\.T03";
    TempDir dir;
    write_file(dir.file(name), "3 2 ALPHA BRAVO \r\n1 2\r\n\r\n" + kBlock);

    const RunResult json = run_zorfe(dir.path(), {"--standings", "--format=json", name}, "");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(control_bytes_in(json.out), "");
    EXPECT_EQ(parse_json(json.out)["rounds"][0]["file"].string, name);

    const RunResult page = run_zorfe(dir.path(), {"--standings", "--format=html", name}, "");
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_EQ(control_bytes_in(page.out), "");
    std::string shown;
    for (int byte = 1; byte < 0x20; ++byte) shown += hex_escaped(byte);
    shown += hex_escaped(0x7F) + "&lt;i&gt;&amp;&quot;&#39;\\.T03";
    EXPECT_NE(page.out.find("<span class=\"file\">R" + shown + "</span>"), std::string::npos)
        << page.out;
    EXPECT_EQ(page.out.find("<i>"), std::string::npos);

    for (const char* format : {"--format=text", "--format=json"}) {
        SCOPED_TRACE(format);
        const RunResult levels = run_zorfe(dir.path(), {"--levels", format, name}, "");
        ASSERT_EQ(levels.status, 0) << levels.err;
        EXPECT_EQ(control_bytes_in(levels.out), "");
    }
    const RunResult listing = run_zorfe(dir.path(), {"--levels", name}, "");
    EXPECT_EQ(listing.out.rfind("R" + shown.substr(0, shown.find('&')), 0), 0u) << listing.out;
    const RunResult check = run_zorfe(dir.path(), {"--check", name}, "");
    EXPECT_EQ(check.status, 0) << check.err;
}

TEST(OutsideText, NamesWithEveryControlByteANameCanHold) {
    // White space ends a name, a zero byte is refused and Ctrl-Z ends the file: every
    // other control byte, two to a name, on fourteen entrants.
    std::vector<int> bytes;
    for (int byte = 1; byte < 0x20; ++byte)
        if (!(byte >= 9 && byte <= 13) && byte != 0x1A) bytes.push_back(byte);
    bytes.push_back(0x7F);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::string name = "N";
        name += static_cast<char>(bytes[i]);
        if (i + 1 < bytes.size()) name += static_cast<char>(bytes[i + 1]);
        names.push_back(name);
    }
    ASSERT_LE(names.size(), 14u);
    std::string header = "3 " + std::to_string(names.size());
    for (const std::string& name : names) header += " " + name;
    TempDir dir;
    write_file(dir.file("ROUND012.T03"), header + " \r\n1 2\r\n\r\n" + kBlock);

    const std::vector<std::vector<std::string>> commands = {
        {"--standings", "ROUND012.T03"},
        {"--standings", "--format=csv", "ROUND012.T03"},
        {"--standings", "--format=json", "ROUND012.T03"},
        {"--standings", "--format=html", "ROUND012.T03"},
        {"--levels", "ROUND012.T03"},
        {"--levels", "--format=json", "ROUND012.T03"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[1]);
        const RunResult run = run_zorfe(dir.path(), command, "");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(control_bytes_in(run.out), "");
    }
    // Each name reads back from the JSON as the glyphs its bytes show: N and then, for
    // 0x01, the smiling face U+263A.
    const RunResult json = run_zorfe(dir.path(), {"--levels", "--format=json", "ROUND012.T03"}, "");
    EXPECT_EQ(parse_json(json.out)["entrants"][0].string, "N\u263A\u263B");
    EXPECT_EQ(parse_json(json.out)["entrants"][names.size() - 1].string.substr(1),
              bytes.size() % 2 ? "\u2302" : "\u25BC\u2302");
}

}  // namespace
}  // namespace zorfe::test
