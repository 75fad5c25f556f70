// The file name request: command-line arguments, the prompt, and replies from redirected
// input and from a terminal.
#include "runtime/units/file_name_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/units/unit_table.h"
#include "support/memory_streams.h"

namespace linefit {
namespace {

using test::MemoryStream;

// The whole text of one request for unit 1. No line end follows "UNIT 1? ", so whatever is written
// next starts right after it; the tests compare this text byte for byte.
const std::string PROMPT = "File name missing or blank - please enter file name\r\nUNIT 1? ";

// Prompts stand back to back with nothing between them, so the count tells how often the request
// asked: repeat_prompt(2) means one reply was blank and it asked once more.
std::string repeat_prompt(int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += PROMPT;
    return out;
}

struct Request {
    IoFailure failure = IoFailure::none;
    std::string name;
};

// The name is built only after a success, so a failed request gives an empty name and a test that
// compares just the name still notices the failure. The length starts at -1, a value no name can
// have.
Request ask(Runtime& rt, Integer unit = 1) {
    std::array<char, UNIT_NAME_CAPACITY> name{};
    int length = -1;
    Request r;
    r.failure = ask_file_name(rt, unit, name, length);
    if (r.failure == IoFailure::none) r.name.assign(name.data(), static_cast<std::size_t>(length));
    return r;
}

// Standard input redirected from a pipe, standard output captured.
class RedirectedRequest : public ::testing::Test {
  protected:
    // Call it before the first request of a test. The streams are set before connect_console, as
    // in the terminal fixture below. Only pointers to the arguments are kept, so the strings
    // behind them must live until the last request.
    void start(std::string piped, std::vector<const char*> arguments = {}) {
        input.type(piped);
        arguments_ = std::move(arguments);
        rt.streams = {&input, &output, &error};
        connect_console(rt);
        rt.arguments = arguments_;
    }

    MemoryStream input;
    MemoryStream output;
    MemoryStream error;
    Runtime rt;

  private:
    std::vector<const char*> arguments_;
};

TEST_F(RedirectedRequest, ArgumentGivesTheNameWithoutPrompt) {
    start("never read\n", {"pts.dat"});
    // With a line end owed, the empty output below shows that a name from the arguments writes
    // neither the prompt nor the line end.
    rt.units.console_output.output.line_state = LineState::line_end_owed;
    EXPECT_EQ(ask(rt).name, "pts.dat");
    EXPECT_EQ(output.take(), "");
}

TEST_F(RedirectedRequest, EachArgumentIsUsedOnce) {
    // The first argument loses its outer blanks. The second is all blanks: it gives no name but is
    // still used up, so the count at the end is 2 and the name comes from the piped line.
    start("second.dat\n", {" first.dat ", "  "});
    EXPECT_EQ(ask(rt).name, "first.dat");
    EXPECT_EQ(output.take(), "");
    // The blank second argument goes straight to the prompt: no owed line end first.
    rt.units.console_output.output.line_state = LineState::line_end_owed;
    EXPECT_EQ(ask(rt).name, "second.dat");
    EXPECT_EQ(output.take(), PROMPT);
    EXPECT_EQ(rt.arguments_used, 2);
}

TEST_F(RedirectedRequest, ArgumentGivesAtMostEightyCharacters) {
    // 82 characters, with the tail unlike the rest, so a cut one place too late would show a "b"
    // at the end of the name.
    const std::string argument = std::string(80, 'a') + "bc";
    start("", {argument.c_str()});
    EXPECT_EQ(ask(rt).name, std::string(80, 'a'));
}

TEST_F(RedirectedRequest, OwedLineEndThenPromptUntilNotBlank) {
    // An empty line, a line of blanks and then the name make three prompts. The owed line end is
    // written once, before the first of them, and not again between repeats.
    start("\n   \n  pts.dat  \nrest\n");
    rt.units.console_output.output.line_state = LineState::line_end_owed;
    EXPECT_EQ(ask(rt).name, "pts.dat");
    EXPECT_EQ(output.take(), "\r\n" + repeat_prompt(3));
    EXPECT_EQ(rt.units.console_output.output.line_state, LineState::line_end_owed);
}

TEST_F(RedirectedRequest, UnitNumberInDecimal) {
    start("x\n");
    EXPECT_EQ(ask(rt, 207).name, "x");
    EXPECT_EQ(output.take(), "File name missing or blank - please enter file name\r\nUNIT 207? ");
}

TEST_F(RedirectedRequest, LongReplyKeepsItsFirstCharactersAndDropsTheRest) {
    // If the rest of the long line stayed in the input, the second request would return more n's
    // instead of "next".
    start(std::string(100, 'n') + "\nnext\n");
    EXPECT_EQ(ask(rt).name, std::string(UNIT_NAME_CAPACITY, 'n'));
    EXPECT_EQ(ask(rt).name, "next");
}

TEST_F(RedirectedRequest, EndOfInputFails) {
    // The blank line answers the first prompt and the end of input meets the second, hence two
    // prompts before the failure.
    start("  \n");
    EXPECT_EQ(ask(rt).failure, IoFailure::unexpected_end_of_file);
    EXPECT_EQ(output.take(), repeat_prompt(2));
}

// Standard input a terminal, standard output captured.
class TypedRequest : public ::testing::Test {
  protected:
    // The stream becomes a terminal before the console is connected, and the assertion checks that
    // the connection knows it. Without that the tests here would repeat the redirected case; a
    // failed assertion in SetUp keeps the test body from running.
    void SetUp() override {
        terminal.as_terminal();
        rt.streams = {&terminal, &output, &error};
        connect_console(rt);
        ASSERT_TRUE(rt.units.console_input.connection.terminal_input);
    }

    MemoryStream terminal;
    MemoryStream output;
    MemoryStream error;
    Runtime rt;
};

TEST_F(TypedRequest, BlankRepliesThenName) {
    // Only the outer blanks of a reply go; the one inside "my data.txt" belongs to the name.
    terminal.type("\n  \n  my data.txt \n");
    EXPECT_EQ(ask(rt).name, "my data.txt");
    EXPECT_EQ(output.take(), repeat_prompt(3));
}

TEST_F(TypedRequest, ReplyOfFullLengthArrivesWhole) {
    const std::string reply(UNIT_NAME_CAPACITY, 'r');
    terminal.type(reply + "\n");
    EXPECT_EQ(ask(rt).name, reply);
}

// Of a reply longer than the line input takes, the first characters are the name and the rest
// of the typed line is dropped: the next request reads the next line, not that rest.
TEST_F(TypedRequest, LongReplyKeepsItsFirstCharactersAndDropsTheRestOfTheLine) {
    // One runtime serves all the lengths, so each round must leave the input at the start of a
    // line for the following one. The length is printed on failure to tell the rounds apart.
    for (const std::size_t typed : {82u, 83u, 140u, 257u, 1000u, 3000u}) {
        terminal.type(std::string(typed, 'r') + "\nnext\n");
        EXPECT_EQ(ask(rt).name, std::string(UNIT_NAME_CAPACITY, 'r')) << typed;
        EXPECT_EQ(ask(rt).name, "next") << typed;
    }
}

TEST_F(TypedRequest, EndOfInputFails) {
    terminal.type("\n");
    // Passed as a pointer and a length of 1, because a single character has no terminator to end
    // it.
    terminal.type({&test::END_OF_INPUT_KEY, 1});
    EXPECT_EQ(ask(rt).failure, IoFailure::unexpected_end_of_file);
    EXPECT_EQ(output.take(), repeat_prompt(2));
}

}  // namespace
}  // namespace linefit
