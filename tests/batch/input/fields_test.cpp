// The fields of a line: the separator a line shows, and the fields each separator makes,
// with quotes, comments, blanks around fields and empty cells.
#include "batch/input/fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linefit::batch {
namespace {

const char* separator_name(Separator separator) {
    switch (separator) {
        case Separator::undecided:
            return "undecided";
        case Separator::blanks:
            return "blanks";
        case Separator::tab:
            return "tab";
        case Separator::comma:
            return "comma";
        case Separator::semicolon:
            return "semicolon";
    }
    return "?";
}

struct SeparatorCase {
    const char* line;
    bool decimal_comma;
    Separator separator;
};

TEST(Fields, TheSeparatorALineShows) {
    const SeparatorCase cases[] = {
        {"1 2", false, Separator::blanks},
        {"  1   2  ", false, Separator::blanks},
        {"x", false, Separator::undecided},
        {"  x  ", false, Separator::undecided},
        {"", false, Separator::undecided},
        {"# a b c", false, Separator::undecided},
        {"1,2", false, Separator::comma},
        {"1, 2", false, Separator::comma},
        {"1;2", false, Separator::semicolon},
        {"1,5;2,5", false, Separator::semicolon},  // a semicolon wins over a comma
        {"1,5;2,5", true, Separator::semicolon},
        {"1,5 2,5", true, Separator::blanks},
        {"1,5\t2,5", true, Separator::tab},
        {"1,5", true, Separator::undecided},
        {"1\t2", false, Separator::tab},
        {"1\t2,3", false, Separator::comma},
        {"\"a,b\" c", false, Separator::blanks},  // inside quotes a comma is a character
        {"\"a;b\",c", false, Separator::comma},
        {"1 2 # x;y", false, Separator::blanks},  // nor in a comment
    };
    for (const SeparatorCase& c : cases) {
        EXPECT_STREQ(separator_name(separator_of(c.line, c.decimal_comma)),
                     separator_name(c.separator))
            << "\"" << c.line << "\"" << (c.decimal_comma ? " with a decimal comma" : "");
    }
}

// The fields of a line as "text" for each, with a star after a quoted one.
std::vector<std::string> fields_of(std::string_view line, Separator separator) {
    std::vector<std::string> found;
    for_each_field(line, separator, [&found](std::uint64_t index, const Field& field) {
        EXPECT_EQ(index, found.size());
        found.push_back(std::string(field.text) + (field.quoted ? "*" : ""));
        return true;
    });
    return found;
}

using Texts = std::vector<std::string>;

struct FieldsCase {
    const char* line;
    Separator separator;
    Texts fields;
};

TEST(Fields, TheFieldsEachSeparatorMakes) {
    const FieldsCase cases[] = {
        // Blanks: runs of blanks and tabs, none at the ends.
        {"1 2", Separator::blanks, {"1", "2"}},
        {"  1 \t  2  ", Separator::blanks, {"1", "2"}},
        {"", Separator::blanks, {}},
        {"   ", Separator::blanks, {}},
        {"# all comment", Separator::blanks, {}},
        {"1 2 # note", Separator::blanks, {"1", "2"}},
        {"1 2#note", Separator::blanks, {"1", "2"}},
        {"12#3", Separator::blanks, {"12"}},
        {"1,5 2,5", Separator::blanks, {"1,5", "2,5"}},
        // Commas: each one ends a field; blanks and tabs around a field are not part of it.
        {"1,2", Separator::comma, {"1", "2"}},
        {" 1 , 2 ", Separator::comma, {"1", "2"}},
        {"1,,3", Separator::comma, {"1", "", "3"}},
        {",", Separator::comma, {"", ""}},
        {"1,", Separator::comma, {"1", ""}},
        {",2", Separator::comma, {"", "2"}},
        {"1,2,", Separator::comma, {"1", "2", ""}},
        {"1 2,3", Separator::comma, {"1 2", "3"}},
        {"1,2 # c", Separator::comma, {"1", "2"}},
        {"1,# c", Separator::comma, {"1", ""}},
        {"New York,1,2", Separator::comma, {"New York", "1", "2"}},
        // Semicolons, and tabs: an empty cell stays a field.
        {"1,5;2,5", Separator::semicolon, {"1,5", "2,5"}},
        {"1;;3", Separator::semicolon, {"1", "", "3"}},
        {"1\t\t3", Separator::tab, {"1", "", "3"}},
        {"\t2\t3", Separator::tab, {"", "2", "3"}},
        {" 1 \t 2 ", Separator::tab, {"1", "2"}},
        {"New York\t1", Separator::tab, {"New York", "1"}},
        // Quotes.
        {"\"1.5\",\"2\"", Separator::comma, {"1.5*", "2*"}},
        {"\"a,b\",2", Separator::comma, {"a,b*", "2"}},
        {"\"a # b\" 2", Separator::blanks, {"a # b*", "2"}},
        {"\"say \"\"hi\"\"\",2", Separator::comma, {"say \"\"hi\"\"*", "2"}},
        {" \"x\" , 2", Separator::comma, {"x*", "2"}},
        {"\"\",2", Separator::comma, {"*", "2"}},
        {"\"open,2", Separator::comma, {"\"open,2"}},
        {"\"a\"b,2", Separator::comma, {"\"a\"b", "2"}},
        {"1\"2\",3", Separator::comma, {"1\"2\"", "3"}},
    };
    for (const FieldsCase& c : cases) {
        EXPECT_EQ(fields_of(c.line, c.separator), c.fields)
            << "\"" << c.line << "\" with " << separator_name(c.separator);
    }
}

TEST(Fields, VisitingStopsWhenAsked) {
    int visits = 0;
    for_each_field("1 2 3 4", Separator::blanks, [&visits](std::uint64_t index, const Field&) {
        ++visits;
        return index < 1;
    });
    EXPECT_EQ(visits, 2);
}

TEST(Fields, AHeadersTextsTakeDoubledQuotesAsOne) {
    EXPECT_EQ(all_fields("\"say \"\"hi\"\"\",\"x\", y ", Separator::comma),
              (Texts{"say \"hi\"", "x", "y"}));
}

}  // namespace
}  // namespace linefit::batch
