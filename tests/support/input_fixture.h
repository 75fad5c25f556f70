// Small fixtures for reading tests: pipes fed by a writer thread, a pipe that stands in for
// standard output, and a Runtime whose units stand on data files, pipes or pseudo-terminals
// (those two from temp_files.h and pseudo_terminal.h, included here for the tests that use
// them all).
#pragma once

#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "runtime/units/unit_table.h"
#include "runtime/vocabulary/runtime.h"
#include "support/pending_bytes.h"
#include "support/pseudo_terminal.h"
#include "support/temp_files.h"

namespace linefit::test {

// A pipe whose write end a thread fills with the given bytes and then closes.
class FedPipe {
  public:
    explicit FedPipe(std::string bytes) : bytes_(std::move(bytes)) {
        // A reader that stops early closes its end; the writer then gets an error, not a signal.
        std::signal(SIGPIPE, SIG_IGN);
        int ends[2];
        if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
        read_end_ = ends[0];
        const int write_end = ends[1];
        writer_ = std::thread([this, write_end] {
            std::size_t done = 0;
            while (done < bytes_.size()) {
                const ssize_t put = ::write(write_end, bytes_.data() + done, bytes_.size() - done);
                if (put <= 0) break;
                done += static_cast<std::size_t>(put);
            }
            ::close(write_end);
        });
    }
    ~FedPipe() {
        ::close(read_end_);  // a reader that stopped early must not leave the writer blocked
        writer_.join();
    }
    FedPipe(const FedPipe&) = delete;
    FedPipe& operator=(const FedPipe&) = delete;

    int read_end() const { return read_end_; }

  private:
    std::string bytes_;
    int read_end_ = -1;
    std::thread writer_;
};

// A pipe that stands in for standard output: what was written to it can be taken back.
class CapturedOutput {
  public:
    CapturedOutput() {
        int ends[2];
        if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
        read_end_ = ends[0];
        write_end_ = ends[1];
    }
    ~CapturedOutput() {
        ::close(read_end_);
        ::close(write_end_);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    int write_end() const { return write_end_; }
    std::string take() const { return read_pending(read_end_, 0); }

  private:
    int read_end_ = -1;
    int write_end_ = -1;
};

// Connects a data file (or pipe) on unit number as a sequential file, the way OPEN leaves it.
inline Unit& connect_sequential(Runtime& rt, int fd, Integer number = 1) {
    UnitSlot& slot = rt.units.slots[1];
    slot.connected = true;
    slot.number = static_cast<std::int16_t>(number);
    slot.unit = Unit{};
    slot.unit.connection.handle = fd;
    slot.unit.connection.owns_handle = true;
    slot.unit.connection.kind = UnitKind::sequential_file;
    slot.unit.connection.mode = AccessMode::read;
    constexpr std::string_view NAME = "data.txt";
    std::copy(NAME.begin(), NAME.end(), slot.unit.connection.name.begin());
    slot.unit.connection.name_length = static_cast<int>(NAME.size());
    return slot.unit;
}

// A Runtime whose console stands on the given input and output descriptors.
inline void connect_console_on(Runtime& rt, int input, int output) {
    rt.streams.input = input;
    rt.streams.output = output;
    connect_console(rt);
}

}  // namespace linefit::test
