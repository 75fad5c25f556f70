// Runs the built program, or a piece of the program's code, in a child process with its
// standard input, output and error on pipes, files, special devices or a pseudo-terminal,
// feeds it the given input bytes and captures the exact bytes of its standard output and
// standard error and its exit status. A run never hangs: past its time limit the child is
// killed and the result says so.
//
// The pseudo-terminal is set up for exact bytes (pseudo_terminal.h): a Ctrl+D byte (\x04)
// at the start of a typed line is end of input.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_files.h"

namespace linefit::test {

enum class InputKind { pipe, file, dev_null, terminal };
enum class OutputKind { pipe, file, dev_full, terminal };

struct RunSetup {
    std::string program = LINEFIT_BINARY;  // the built program to run (or LINEFIT_BATCH_BINARY)
    std::vector<std::string> arguments;    // after the program's name
    std::string input;                     // bytes for standard input
    InputKind input_kind = InputKind::pipe;
    OutputKind output_kind = OutputKind::pipe;
    std::chrono::milliseconds time_limit{10000};
    std::string working_directory;  // empty: the test's own
    // On a terminal: once standard output holds this text, the terminal is hung up (its
    // master side closed), as when the window the program runs in goes away mid-run.
    std::string hang_up_after;
};

struct RunResult {
    std::string output;  // standard output
    std::string error;   // standard error
    int exit_status = -1;
    int signal = 0;  // the signal that ended the child, if one did
    bool timed_out = false;
};

// Whether this system's harness can give a child the streams setup asks for: a
// pseudo-terminal and a device that is always full are POSIX's alone.
bool can_run(const RunSetup& setup);

// Starts the built program (linefit unless setup says otherwise) with setup's arguments and
// streams.
RunResult run_program(const RunSetup& setup);

// Runs body in a forked child whose streams 0, 1 and 2 are set up as setup says. The body is
// expected to end the process itself; if it returns, the child exits with status
// BODY_RETURNED, and with BODY_THREW if it throws.
inline constexpr int BODY_RETURNED = 97;
inline constexpr int BODY_THREW = 98;
RunResult run_in_child(const RunSetup& setup, const std::function<void()>& body);

// In a child: replaces the process with the built linefit and the given arguments, through
// the emulator that runs a cross-built program (LINEFIT_LAUNCHER) when there is one.
[[noreturn]] void exec_linefit(const std::vector<std::string>& arguments);
// The same for any built program.
[[noreturn]] void exec_program(const std::string& program,
                               const std::vector<std::string>& arguments);

// In a child: the writing end of a pipe whose reading end is closed, as standard output is
// when the program it was piped into has gone. Ends the child with status 90 if there is no
// pipe to be had.
int pipe_without_reader();

}  // namespace linefit::test
