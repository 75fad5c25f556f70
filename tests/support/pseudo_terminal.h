// Pseudo-terminals set up for exact bytes: output is not post-processed (no LF to CR LF) and
// input is not echoed, while typed input stays line by line (canonical). Signals from typed
// characters are off, so Ctrl+Z arrives as a byte; Ctrl+D (VEOF) at the start of a typed line
// keeps its meaning, the end of input.
#pragma once

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "support/pending_bytes.h"

namespace linefit::test {

// Opens a pseudo-terminal in that mode; throws when the system has none to give.
inline void open_exact_pseudo_terminal(int& master, int& slave) {
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    termios mode{};
    ::tcgetattr(slave, &mode);
    mode.c_lflag &= ~static_cast<tcflag_t>(ISIG | ECHO | ECHONL);
    mode.c_lflag |= ICANON;
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(slave, TCSANOW, &mode);
}

// A pseudo-terminal whose slave side a test hands to the code under test, typing on and
// reading the screen from the master side.
class PseudoTerminal {
  public:
    PseudoTerminal() { open_exact_pseudo_terminal(master_, slave_); }
    ~PseudoTerminal() {
        ::close(slave_);
        ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    void type(std::string_view keys) const {
        if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
            throw std::runtime_error("pty write failed");
        }
    }
    void end_input() const { type("\x04"); }
    // Everything the program has written to the terminal so far.
    std::string screen() const { return read_pending(master_, 50); }
    int slave() const { return slave_; }
    int master() const { return master_; }

  private:
    int master_ = -1;
    int slave_ = -1;
};

}  // namespace linefit::test
