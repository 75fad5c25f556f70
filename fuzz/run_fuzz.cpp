// Fuzz target: a whole run of the program on arbitrary console input and an arbitrary data
// file. The input's first two bytes are a little-endian word: its low 13 bits give the length
// of the console part, bit 15 makes standard input a terminal (a pseudo-terminal in line mode,
// without echo, fed with the console part and then with the end-of-input key), bit 14 makes
// standard output a terminal (the same one, so both set give the shared console), and bit 13
// starts the run without arguments. The rest is the data file, named points.dat in the run's
// working folder; its full name is the run's only argument, so a blank name at the file
// question uses it, unless bit 13 leaves the run without one and the name is asked for. The
// input's length picks how the data file is read: straight, or through read-ahead blocks.
//
// Checked: the run ends with a status the program documents, with nothing on standard error
// after a normal end and a report whose frame matches the status after any other, and it
// leaves no handle open.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/program.h"
#include "fuzz_support.h"
#include "platform/handle_stream.h"
#include "runtime/vocabulary/runtime.h"

namespace {

constexpr std::size_t INPUT_IS_TERMINAL = 0x8000;
constexpr std::size_t OUTPUT_IS_TERMINAL = 0x4000;
constexpr std::size_t NO_ARGUMENTS = 0x2000;
constexpr std::size_t CONSOLE_LENGTH_MASK = 0x1FFF;
// A terminal in line mode holds one line of up to 4095 characters; longer lines are the
// terminal's business, not the program's, and could stall the feeding.
constexpr std::size_t TERMINAL_LINE_LIMIT = 1000;
constexpr char END_OF_INPUT_KEY = 4;  // Ctrl+D

// Names the program would open outside the run's own folder, where a read can wait forever
// (a serial line, a device, a pseudo-file of the system). Inputs that could type one are
// passed over: what such a device does is not the program's to answer for.
bool may_name_a_device(std::string_view console) {
    constexpr std::array<std::string_view, 7> PARTS{"dev/", "proc/", "sys/", "com1",
                                                    "aux",  "line",  "lpt"};
    std::string lower(console);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return std::any_of(PARTS.begin(), PARTS.end(), [&](std::string_view part) {
        return lower.find(part) != std::string::npos;
    });
}

bool has_long_line(std::string_view console) {
    std::size_t line = 0;
    for (const char c : console) {
        line = c == '\n' ? 0 : line + 1;
        if (line > TERMINAL_LINE_LIMIT) return true;
    }
    return false;
}

// A pseudo-terminal in line mode: a pump thread types the console part into it (none when
// standard input is not the terminal), then the end-of-input key whenever its input runs dry,
// so a read of it always comes to an end; everything written to it is thrown away.
class Terminal {
  public:
    explicit Terminal(std::string_view typed) : typed_(typed) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) std::abort();
        const char* const name = ::ptsname(master_);
        if (name == nullptr) std::abort();
        slave_ = linefit::fuzz::open_or_abort(name, O_RDWR | O_NOCTTY);
        termios mode{};
        if (::tcgetattr(slave_, &mode) != 0) std::abort();
        mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF);
        mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ISIG | IEXTEN);
        mode.c_lflag |= ICANON;
        mode.c_cc[VEOF] = END_OF_INPUT_KEY;
        if (::tcsetattr(slave_, TCSANOW, &mode) != 0) std::abort();
        pump_ = std::thread([this] { pump(); });
    }
    ~Terminal() {
        stop_ = true;
        pump_.join();
        ::close(slave_);
        ::close(master_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int handle() const { return slave_; }

  private:
    void pump() {
        std::array<char, 4096> sink{};
        std::size_t typed = 0;
        while (!stop_) {
            pollfd poll_master{master_, POLLIN, 0};
            if (typed < typed_.size()) poll_master.events |= POLLOUT;
            ::poll(&poll_master, 1, 1);
            if (poll_master.revents & POLLIN) (void)::read(master_, sink.data(), sink.size());
            if (typed < typed_.size()) {
                if (poll_master.revents & POLLOUT) {
                    const std::size_t chunk = std::min<std::size_t>(typed_.size() - typed, 256);
                    const ssize_t put = ::write(master_, typed_.data() + typed, chunk);
                    if (put > 0) typed += static_cast<std::size_t>(put);
                }
            } else {
                int waiting = 0;
                if (::ioctl(slave_, FIONREAD, &waiting) == 0 && waiting == 0) {
                    (void)::write(master_, &END_OF_INPUT_KEY, 1);
                }
            }
        }
    }

    std::string_view typed_;
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_{false};
    std::thread pump_;
};

// The handle the system would give next: the lowest one free.
int lowest_free_handle() {
    const int handle = linefit::fuzz::open_or_abort("/dev/null", O_RDONLY);
    ::close(handle);
    return handle;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool is_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What standard error holds after a run that ended with `status`.
void check_report(int status, std::string_view report) {
    if (status == 0) {
        if (!report.empty()) std::abort();
        return;
    }
    constexpr std::string_view FRAME = "\r\nrun-time error ";
    if (!starts_with(report, FRAME)) std::abort();
    const std::string_view code = report.substr(FRAME.size());
    if (status == 1) {
        // F and four digits, then the statement: the console set-up has no statement text.
        if (code.size() < 6 || code[0] != 'F' || !is_digits(code.substr(1, 4))) std::abort();
        return;
    }
    // M61 and the fault's two digits.
    const std::array<char, 5> math{'M', '6', '1', static_cast<char>('0' + (status - 128) / 10),
                                   static_cast<char>('0' + (status - 128) % 10)};
    if (!starts_with(code, std::string_view(math.data(), math.size()))) std::abort();
    if (!starts_with(code.substr(math.size()), ": MATH\r\n- floating-point error: ")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace linefit;
    if (size < 2) return 0;
    const std::size_t word = data[0] | (static_cast<std::size_t>(data[1]) << 8);
    data += 2;
    size -= 2;
    const std::size_t console_length = std::min(word & CONSOLE_LENGTH_MASK, size);
    const std::string_view console(reinterpret_cast<const char*>(data), console_length);
    if (may_name_a_device(console)) return 0;
    const bool input_is_terminal = (word & INPUT_IS_TERMINAL) != 0;
    const bool output_is_terminal = (word & OUTPUT_IS_TERMINAL) != 0;
    if (input_is_terminal && has_long_line(console)) return 0;

    // Typed file names are looked up in the scratch folder, where the data file lies; the
    // fuzzer's own folder is current again once the run is over, for the paths it was given.
    static const int fuzzer_folder = fuzz::open_or_abort(".", O_RDONLY | O_DIRECTORY);
    if (::chdir(fuzz::scratch_folder().c_str()) != 0) std::abort();
    const std::string console_path = fuzz::write_scratch("console.txt", data, console_length);
    static std::string data_path;
    data_path = fuzz::write_scratch("points.dat", data + console_length, size - console_length);
    static const char* arguments[1];
    arguments[0] = data_path.c_str();
    const std::string errors_path = fuzz::scratch_folder() + "/errors.txt";

    const int free_before_run = lowest_free_handle();
    {
        std::optional<Terminal> terminal;
        if (input_is_terminal || output_is_terminal)
            terminal.emplace(input_is_terminal ? console : std::string_view{});
        const int input = input_is_terminal ? ::dup(terminal->handle())
                                            : fuzz::open_or_abort(console_path, O_RDONLY);
        const int output = output_is_terminal ? ::dup(terminal->handle())
                                              : fuzz::open_or_abort("/dev/null", O_WRONLY);
        const int error =
            ::open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (input < 0 || output < 0 || error < 0) std::abort();
        platform::HandleStream input_stream(input);
        platform::HandleStream output_stream(output);
        platform::HandleStream error_stream(error);
        Runtime rt;
        rt.streams = {&input_stream, &output_stream, &error_stream};
        rt.arguments = std::span<const char* const>(arguments, (word & NO_ARGUMENTS) != 0 ? 0 : 1);
        // The data file straight from the system for one input length in four, else through
        // read-ahead blocks short enough for a short file to cross them.
        rt.units.read_ahead.block_size = size % 4 == 0 ? 0 : 64 + size % 1024;
        const int status = run_program(rt);
        // An I/O failure, or one of the three arithmetic faults the fit can raise.
        if (!(status == 0 || status == 1 || status == 129 || status == 131 || status == 132)) {
            std::abort();
        }
        ::close(input);
        ::close(output);
        ::close(error);

        std::array<char, 128> report{};
        const int errors = fuzz::open_or_abort(errors_path, O_RDONLY);
        const ssize_t got = ::read(errors, report.data(), report.size());
        ::close(errors);
        if (got < 0) std::abort();
        check_report(status, std::string_view(report.data(), static_cast<std::size_t>(got)));
    }
    // Every handle the run opened (the data file's among them) was given back.
    if (lowest_free_handle() != free_before_run) std::abort();
    if (::fchdir(fuzzer_folder) != 0) std::abort();
    return 0;
}
