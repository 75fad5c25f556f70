// A fresh Runtime whose standard output is a packet socket: every write the program makes
// arrives as one message, so a test sees both the exact bytes and how they were split into
// writes. Standard input is /dev/null, so the console is two units (not a terminal).
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "runtime/units/unit_table.h"
#include "runtime/vocabulary/runtime.h"

namespace linefit::test {

class ConsoleCapture {
  public:
    ConsoleCapture() {
        int ends[2];
        ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends);
        writer_ = ends[0];
        reader_ = ends[1];
        input_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        rt.streams.input = input_;
        rt.streams.output = writer_;
        rt.streams.error = writer_;
        connect_console(rt);
    }
    ~ConsoleCapture() {
        ::close(writer_);
        ::close(reader_);
        ::close(input_);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    Unit& console() { return rt.units.console_for_output(); }

    // The writes made since the last call, one string each.
    std::vector<std::string> writes() {
        std::vector<std::string> messages;
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::recv(reader_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got < 0) break;
            messages.emplace_back(buffer, static_cast<std::size_t>(got));
        }
        return messages;
    }

    // The bytes written since the last call.
    std::string bytes() {
        std::string all;
        for (const std::string& message : writes())
            all += message;
        return all;
    }

    Runtime rt;

  private:
    int writer_ = -1, reader_ = -1, input_ = -1;
};

}  // namespace linefit::test
