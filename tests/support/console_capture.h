// Runtimes on in-memory standard streams, their console connected, for tests of the runtime
// on every system. ConsoleCapture: standard input redirected (given bytes, not a terminal),
// so the console is two units; what standard output and standard error receive can be taken
// back, each write apart. TerminalCapture: standard input and standard output one terminal,
// so the console is one shared unit; the test types on it and reads its screen.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/units/unit_table.h"
#include "runtime/vocabulary/runtime.h"
#include "support/memory_streams.h"

namespace linefit::test {

class ConsoleCapture {
  public:
    explicit ConsoleCapture(std::string piped_input = {}) : input(std::move(piped_input)) {
        rt.streams = {&input, &output, &error};
        connect_console(rt);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    Unit& console() { return rt.units.console_for_output(); }
    // The writes to standard output since the last call, one string each.
    std::vector<std::string> writes() { return output.take_writes(); }
    // The bytes written to standard output since the last call.
    std::string bytes() { return output.take(); }

    MemoryStream input;
    MemoryStream output;
    MemoryStream error;
    Runtime rt;
};

class TerminalCapture {
  public:
    TerminalCapture() {
        terminal.as_terminal();
        rt.streams = {&terminal, &terminal, &error};
        connect_console(rt);
    }
    TerminalCapture(const TerminalCapture&) = delete;
    TerminalCapture& operator=(const TerminalCapture&) = delete;

    Unit& console() { return rt.units.console_input; }
    void type(std::string_view keys) { terminal.type(keys); }
    // What the program has written to the terminal since the last look.
    std::string screen() { return terminal.take(); }

    MemoryStream terminal;
    MemoryStream error;
    Runtime rt;
};

}  // namespace linefit::test
