// What a run leaves in the terminal it was typed at. A line longer than the program's line
// input takes is consumed whole when it is refused, so none of it becomes a later line of the
// run, and none is left for the shell that reads the terminal once the run has ended.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/child_run.h"
#include "support/screen_texts.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::InputKind;
using test::OutputKind;
using test::RunResult;
using test::RunSetup;

const std::string LEFT_MARK = "\n--- left in the terminal: ";

struct TerminalRun {
    RunResult run;     // the program's streams; its status is the program's
    std::string left;  // the line the shell would read next, empty when it sees the input end
};

// Runs linefit on a terminal with the typed lines, then, once it has ended, reads the
// terminal as the shell would: the next line, or nothing at the end-of-input key that
// closes every input here.
TerminalRun run_then_read_terminal(const std::vector<std::string>& arguments,
                                   const std::string& typed) {
    RunSetup setup;
    setup.arguments = arguments;
    setup.input = typed + "\x04";
    setup.input_kind = InputKind::terminal;
    setup.output_kind = OutputKind::terminal;
    RunResult run = test::run_in_child(setup, [&arguments] {
        const pid_t program = ::fork();
        if (program == 0) test::exec_linefit(arguments);
        int status = 0;
        ::waitpid(program, &status, 0);
        std::string left(8192, '\0');
        const ssize_t got = ::read(0, left.data(), left.size());
        left.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        const std::string note = LEFT_MARK + left;
        (void)!::write(2, note.data(), note.size());
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
    });
    TerminalRun result;
    const auto mark = run.error.find(LEFT_MARK);
    if (mark != std::string::npos) {
        result.left = run.error.substr(mark + LEFT_MARK.size());
        run.error.resize(mark);
    }
    result.run = run;
    return result;
}

const std::string TOO_LONG_REPORT =
    "\r\nrun-time error F6407: READ(CON)\r\n- the typed line is too long\r\n";

std::string not_found_report(const std::string& name) {
    return "\r\nrun-time error F6416: OPEN(" + name + ")\r\n- the file was not found\r\n";
}

// 140 characters and then a command, as in the line a user pasted by mistake.
const std::string PASTED = std::string(140, '7') + "; echo hi";

struct LongLineCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string typed;   // ends with the long line
    std::string report;  // on standard error
    int status;
};

class LongTypedLine : public ::testing::TestWithParam<LongLineCase> {};

TEST_P(LongTypedLine, IsReportedAndLeavesNothingInTheTerminal) {
    const LongLineCase& k = GetParam();
    const TerminalRun t = run_then_read_terminal(k.arguments, k.typed);
    ASSERT_FALSE(t.run.timed_out) << t.run.output;
    EXPECT_EQ(t.run.error, k.report);
    EXPECT_EQ(t.run.exit_status, k.status);
    EXPECT_EQ(t.left, "") << "the shell would run the rest of the line";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LongTypedLine,
    ::testing::Values(
        // The console's line input takes 130 characters and the line end.
        LongLineCase{
            "OneTooLongAtTheX", {}, "n\n" + std::string(131, '1') + "\n", TOO_LONG_REPORT, 1},
        LongLineCase{
            "FillingTheBufferAtTheX", {}, "n\n" + std::string(132, '1') + "\n", TOO_LONG_REPORT, 1},
        LongLineCase{"PastedAtTheX", {}, "n\n" + PASTED + "\n", TOO_LONG_REPORT, 1},
        LongLineCase{
            "FarLongerAtTheY", {}, "n\n1\n" + std::string(1000, '2') + "\n", TOO_LONG_REPORT, 1},
        LongLineCase{"PastedAtTheModeQuestion", {}, PASTED + "\n", TOO_LONG_REPORT, 1},
        LongLineCase{"PastedAtTheFileNameQuestion", {}, "y\n" + PASTED + "\n", TOO_LONG_REPORT, 1},
        // The blank-name prompt takes a name of 81 characters; the rest of the line is dropped.
        LongLineCase{"PastedAtTheBlankNamePrompt",
                     {},
                     "y\n\n" + PASTED + "\n",
                     not_found_report(std::string(81, '7')),
                     1},
        LongLineCase{"FarLongerAtTheBlankNamePrompt",
                     {},
                     "y\n\n" + std::string(1000, 'f') + "\n",
                     not_found_report(std::string(81, 'f')),
                     1}),
    test::case_name);

// A run that ends normally leaves what was typed after its last read, as any program does:
// the check above would see a line left behind.
TEST(TerminalAfterTheRun, LinesTypedAfterTheLastReadStayForTheShell) {
    const TerminalRun t = run_then_read_terminal({}, "n\n1\n2\ny\n2\n3\nn\necho hi\n");
    ASSERT_FALSE(t.run.timed_out);
    EXPECT_EQ(t.run.exit_status, 0) << t.run.error;
    EXPECT_EQ(t.left, "echo hi\n");
}

}  // namespace
}  // namespace linefit
