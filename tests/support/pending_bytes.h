// Taking back what has been written to a pipe or a terminal a test reads from.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <string>

namespace linefit::test {

// The bytes readable from fd now, or that arrive with no gap longer than quiet_ms between
// them; never waits for an end that may not come.
inline std::string read_pending(int fd, int quiet_ms) {
    std::string out;
    pollfd ready{fd, POLLIN, 0};
    while (::poll(&ready, 1, quiet_ms) == 1 && (ready.revents & POLLIN) != 0) {
        char chunk[256];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0) break;
        out.append(chunk, static_cast<std::size_t>(got));
    }
    return out;
}

}  // namespace linefit::test
