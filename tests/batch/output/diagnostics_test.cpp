// Every message's shape: of the run, a file, a group, a line, and a missing fit; outside names
// escaped, a group's value cut short; each message one line, made way for when asked.
#include "batch/output/diagnostics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace linefit::batch {
namespace {

// Diagnostics writes into a string handed over at construction, so the tests read its output back
// byte for byte. A row pairs one call with the whole text that call must leave, newline included,
// and the loop gives each row a fresh string and a fresh Diagnostics, so no row sees another's
// output. The later tests cover the hook that runs ahead of a message, and the program's prefix on
// its own.
struct MessageCase {
    std::function<void(Diagnostics&)> say;
    std::string written;
};

TEST(Diagnostics, EachMessageItsShape) {
    // Ten characters over the 40 that the expected text keeps, so that the cut and its three dots
    // show.
    const std::string long_group(50, 'g');
    const MessageCase cases[] = {
        {[](Diagnostics& d) { d.about_run("standard output: no space"); },
         "linefit-batch: standard output: no space\n"},
        {[](Diagnostics& d) { d.about_file("data\t1.csv", "no such file"); },
         "linefit-batch: data\\t1.csv: no such file\n"},
        {[](Diagnostics& d) { d.about_group("a.csv", "b\nc", "slope beyond the range"); },
         "linefit-batch: a.csv: group \"b\\nc\": slope beyond the range\n"},
        {[&](Diagnostics& d) { d.about_group("a.csv", long_group, "x"); },
         "linefit-batch: a.csv: group \"" + std::string(40, 'g') + "...\": x\n"},
        {[](Diagnostics& d) { d.at_line("d\x1b.csv", 7, "skipped: why"); },
         "d\\x1B.csv:7: skipped: why\n"},
        {[](Diagnostics& d) { d.no_fit("no sums records were read"); },
         "linefit-batch: no fit: no sums records were read\n"},
        {[](Diagnostics& d) { d.no_fit("-", "no points"); },
         "linefit-batch: -: no fit: no points\n"},
        {[](Diagnostics& d) { d.no_fit("a.csv", "g", "one point"); },
         "linefit-batch: a.csv: group \"g\": no fit: one point\n"},
    };
    for (const MessageCase& c : cases) {
        std::string captured;
        Diagnostics messages(captured);
        c.say(messages);
        EXPECT_EQ(captured, c.written);
    }
}

TEST(Diagnostics, MakesWayBeforeEachMessageWhileAsked) {
    std::string captured;
    Diagnostics messages(captured);
    // The hook appends to the very string the messages go to, so the expected text also proves
    // that it runs first.
    messages.before_each([&captured] { captured += "[way]"; });
    messages.about_run("one");
    // An empty function takes the hook away: nothing precedes the second message.
    messages.before_each({});
    messages.about_run("two");
    EXPECT_EQ(captured, "[way]linefit-batch: one\nlinefit-batch: two\n");
}

TEST(Diagnostics, ProgramLineStartsEveryMessageNotAtALine) {
    // Only the prefix is added; no newline ends the result.
    EXPECT_EQ(program_line("a: 1.0 MB"), "linefit-batch: a: 1.0 MB");
}

}  // namespace
}  // namespace linefit::batch
