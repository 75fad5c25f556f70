// Outside texts made safe: for a person, a CSV or TSV cell and a JSON string, whatever bytes
// a name holds.
#include "batch/output/text_escapes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace linefit::batch {
namespace {

// Each text goes through four writers, and a row holds what each must give, since the same byte
// needs different care in each place. A tab is spelled out for a person, in TSV and in JSON but
// stays raw in CSV, where a comma, a quote, a line break or an outer space calls for quotes. Bytes
// that are not UTF-8 are spelled in hex for a person, pass unchanged into CSV and TSV, and become
// U+FFFD in JSON.
struct EscapeCase {
    std::string text;
    std::string shown;
    std::string csv;
    std::string tsv;
    std::string json;
};

TEST(TextEscapes, EachPlaceItsOwnEscapes) {
    const EscapeCase cases[] = {
        {"data.csv", "data.csv", "data.csv", "data.csv", "\"data.csv\""},
        {"a,b", "a,b", "\"a,b\"", "a,b", "\"a,b\""},
        {"say \"hi\"", "say \"hi\"", "\"say \"\"hi\"\"\"", "say \"hi\"", "\"say \\\"hi\\\"\""},
        {"tab\there", "tab\\there", "tab\there", "tab\\there", "\"tab\\there\""},
        {"two\nlines", "two\\nlines", "\"two\nlines\"", "two\\nlines", "\"two\\nlines\""},
        {"cr\r", "cr\\r", "\"cr\r\"", "cr\\r", "\"cr\\r\""},
        {"back\\slash", "back\\slash", "back\\slash", "back\\\\slash", "\"back\\\\slash\""},
        {"\x1b[31m", "\\x1B[31m", "\x1b[31m", "\x1b[31m", "\"\\u001B[31m\""},
        {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"bad\xFF", "bad\\xFF", "bad\xFF", "bad\xFF", "\"bad\\ufffd\""},
        {"\xC3", "\\xC3", "\xC3", "\xC3", "\"\\ufffd\""},                          // cut short
        {"\xC0\xAF", "\\xC0\\xAF", "\xC0\xAF", "\xC0\xAF", "\"\\ufffd\\ufffd\""},  // overlong
        {"\xED\xA0\x80", "\\xED\\xA0\\x80", "\xED\xA0\x80", "\xED\xA0\x80",
         "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
        {" padded ", " padded ", "\" padded \"", " padded ", "\" padded \""},
        {"", "", "", "", "\"\""},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(shown_text(c.text), c.shown) << c.text;
        EXPECT_EQ(csv_cell(c.text), c.csv) << c.text;
        EXPECT_EQ(tsv_cell(c.text), c.tsv) << c.text;
        EXPECT_EQ(json_string(c.text), c.json) << c.text;
        // A separate parser must accept the string too, whatever the table expects.
        EXPECT_TRUE(nlohmann::json::accept(json_string(c.text))) << c.text;
    }
}

TEST(TextEscapes, EveryByteGivesValidJson) {
    for (int byte = 0; byte < 256; ++byte) {
        // Built by count and character so that byte 0 stays in the text; a C string would end
        // there.
        const std::string text = "a" + std::string(1, static_cast<char>(byte)) + "b";
        // The parser throws on bad JSON, which fails the test for the bytes from 0x80 up as well.
        const nlohmann::json parsed = nlohmann::json::parse(json_string(text));
        // From 0x80 up a lone byte is not UTF-8 and is replaced, so it cannot come back as it was.
        if (byte < 0x80) {
            EXPECT_EQ(parsed.get<std::string>(), text) << byte;
        }
    }
}

TEST(TextEscapes, ShownTextIsCutWithDots) {
    // The limit counts the text kept, not the dots: six characters cut at 3 give six again, "abc"
    // and "...". A text of exactly 3 is left whole.
    EXPECT_EQ(shown_text("abcdef", 3), "abc...");
    EXPECT_EQ(shown_text("abc", 3), "abc");
    // Five bytes, but the two of the accented letter count as one character.
    EXPECT_EQ(shown_width("caf\xC3\xA9"), 4u);
}

TEST(TextEscapes, XmlText) {
    // An ampersand is escaped even where it already starts an entity, so the reader sees the name
    // exactly as given.
    const std::pair<std::string, std::string> cases[] = {
        {"plain name", "plain name"},
        {"<&\">'", "&lt;&amp;&quot;&gt;&apos;"},
        {"&amp;", "&amp;amp;"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"tab\there\n", "tab\xEF\xBF\xBDhere\xEF\xBF\xBD"},  // no control characters
        {"bad\xFF", "bad\xEF\xBF\xBD"},
        {"\xEF\xBF\xBE", "\xEF\xBF\xBD"},  // U+FFFE, not allowed in XML
        {std::string("nul\0", 4), "nul\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const auto& [text, xml] : cases)
        EXPECT_EQ(xml_text(text), xml) << text;
}

}  // namespace
}  // namespace linefit::batch
