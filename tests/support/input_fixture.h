// Small fixtures for reading tests: data files in a temporary folder, pipes fed by a writer
// thread, pseudo-terminals, and a Runtime whose units stand on them.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "runtime/units/unit_table.h"
#include "runtime/vocabulary/runtime.h"

namespace linefit::test {

// A file holding the given bytes, removed again with the fixture.
class TempFile {
  public:
    explicit TempFile(std::string_view bytes) {
        std::string pattern =
            (std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp")) +
            "/linefit-input-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) throw std::runtime_error("mkstemp failed");
        path_ = pattern;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (put <= 0) throw std::runtime_error("write failed");
            done += static_cast<std::size_t>(put);
        }
        ::close(fd);
    }
    ~TempFile() { ::unlink(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    int open_for_reading() const { return ::open(path_.c_str(), O_RDONLY); }

  private:
    std::string path_;
};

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

// A pseudo-terminal in line mode. Signals from typed characters are off, so Ctrl+Z arrives as
// a byte; Ctrl+D (VEOF) keeps its meaning.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        termios mode{};
        ::tcgetattr(slave_, &mode);
        mode.c_lflag &= ~static_cast<tcflag_t>(ISIG | ECHO);
        mode.c_lflag |= ICANON;
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // output bytes arrive as written
        ::tcsetattr(slave_, TCSANOW, &mode);
    }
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
    std::string screen() const {
        std::string out;
        pollfd ready{master_, POLLIN, 0};
        while (::poll(&ready, 1, 50) == 1 && (ready.revents & POLLIN) != 0) {
            char chunk[256];
            const ssize_t got = ::read(master_, chunk, sizeof chunk);
            if (got <= 0) break;
            out.append(chunk, static_cast<std::size_t>(got));
        }
        return out;
    }
    int slave() const { return slave_; }
    int master() const { return master_; }

  private:
    int master_ = -1;
    int slave_ = -1;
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
    std::string take() const {
        std::string out;
        pollfd ready{read_end_, POLLIN, 0};
        while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0) {
            char chunk[256];
            const ssize_t got = ::read(read_end_, chunk, sizeof chunk);
            if (got <= 0) break;
            out.append(chunk, static_cast<std::size_t>(got));
        }
        return out;
    }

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

// Names parameterised cases after their name field.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& param_info) const {
        return param_info.param.name;
    }
};
inline constexpr CaseName case_name{};

}  // namespace linefit::test
