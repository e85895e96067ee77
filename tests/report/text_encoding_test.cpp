// Escaping for the page and the JSON, byte by byte: every control byte from 0x00 to 0x1F
// and DEL as a \u escape that reads back as the byte, the quote and the backslash escaped,
// and the five characters of HTML markup as references.
#include "report/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "json_value.h"

namespace zorfe {
namespace {

TEST(TextEncoding, JsonStringsReadBackAsTheTextWithNoControlByteLeft) {
    for (int byte = 0; byte < 0x80; ++byte) {
        SCOPED_TRACE(byte);
        const std::string text = std::string("a") + static_cast<char>(byte) + "z";
        const std::string literal = json_string(text);
        EXPECT_EQ(test::parse_json(literal).string, text);
        const bool control = byte < 0x20 || byte == 0x7F;
        for (char c : literal) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
        if (control) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            EXPECT_EQ(literal, std::string("\"a") + escape + "z\"");
        }
    }
    EXPECT_EQ(json_string("\"\\/"), "\"\\\"\\\\/\"");
    EXPECT_EQ(json_string("J\xC3\xB6RG"), "\"J\xC3\xB6RG\"");
}

TEST(TextEncoding, HtmlKeepsMarkupAsText) {
    EXPECT_EQ(html_escaped("<b>&amp;\"q'</b>"), "&lt;b&gt;&amp;amp;&quot;q&#39;&lt;/b&gt;");
    EXPECT_EQ(html_escaped("J\xC3\xB6RG \\x01"), "J\xC3\xB6RG \\x01");
}

}  // namespace
}  // namespace zorfe
