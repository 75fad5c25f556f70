// Child processes for whole-run tests on Windows: the built program is started with
// CreateProcess on pipes, files or the null device. Windows has no pseudo-terminal to hand a
// child and no device that is always full, and cannot fork: can_run says which set-ups this
// harness takes, and run_in_child is not offered here.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/child_run.h"

namespace linefit::test {

namespace {

// The child is started on inheritable handles with one quoted command line, and the parent then
// closes its copies of the child's ends. Three threads feed input and drain the two outputs while
// the calling thread waits for the process up to the time limit. They are separate because these
// reads and writes block: a child stuck on one full pipe would otherwise stall a parent busy with
// another. The result is complete only after the threads are joined and an output file, if there
// is one, has been read back.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::to_string(::GetLastError()));
}

// A Unix path, which a cross build run under Wine is given, is reached through Wine's drive
// Z:, which stands for the Unix root.
std::string windows_path(const std::string& path) {
    // "/tmp/a" becomes "Z:\tmp\a" and "C:/a" becomes "C:\a". An empty path stays empty, which
    // run_program takes as no directory given.
    std::string result = !path.empty() && path.front() == '/' ? "Z:" + path : path;
    for (char& c : result) {
        if (c == '/') c = '\\';
    }
    return result;
}

// One argument quoted for the command line as the C runtime splits it again.
std::string quoted(const std::string& argument) {
    // An empty argument needs its quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        return argument;
    }
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only in front of a quote. One before a quote gives 1 * 2 + 1 =
        // 3, which reads back as a backslash and a literal quote; before any other character the
        // count stays as it is.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote follows, so backslashes at the end are doubled: one becomes two and does
    // not escape that quote.
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// Owns one handle and closes it when reset or destroyed. Null and INVALID_HANDLE_VALUE both count
// as holding nothing; copying is ruled out because two owners would close the same handle twice.
class OwnedHandle {
  public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE h) : h_(h) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    void reset(HANDLE h = nullptr) {
        if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
        h_ = h;
    }
    HANDLE get() const { return h_; }
    // Lets go of the handle held so far, then gives a system call the place to store a new one.
    HANDLE* put() {
        reset();
        return &h_;
    }

  private:
    HANDLE h_ = nullptr;
};

// A pipe whose one end the child inherits.
void make_pipe(OwnedHandle& read_end, OwnedHandle& write_end, bool child_reads) {
    // Both ends are created inheritable and the parent's is then taken out. A child that inherited
    // the writing end of its own input would never see end of file.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(read_end.put(), write_end.put(), &inherit, 0)) fail("CreatePipe");
    ::SetHandleInformation(child_reads ? write_end.get() : read_end.get(), HANDLE_FLAG_INHERIT, 0);
}

// Throws when the file cannot be opened, so callers never get an invalid handle.
HANDLE open_inherited(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE h =
        ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) fail("CreateFileA " + path);
    return h;
}

// Only makes up a name; the file itself is created by the caller.
std::string temp_name(const std::string& prefix) {
    std::random_device random;
    std::ostringstream name;
    name << prefix << std::hex << random() << random();
    return (std::filesystem::temp_directory_path() / name.str()).string();
}

void drain(HANDLE from, std::string& into) {
    char chunk[4096];
    DWORD got = 0;
    // Each read waits for bytes. It fails once the last writing end is closed, and that ends the
    // loop.
    while (::ReadFile(from, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        into.append(chunk, got);
    }
}

}  // namespace

bool can_run(const RunSetup& setup) {
    return setup.input_kind != InputKind::terminal && setup.output_kind != OutputKind::terminal &&
           setup.output_kind != OutputKind::dev_full;
}

RunResult run_program(const RunSetup& setup) {
    // Without this check the cases below would quietly give a terminal input the null device, and
    // a full device or terminal output a pipe.
    if (!can_run(setup)) throw std::logic_error("run_program: no such streams on Windows");

    OwnedHandle child_in, feed, child_out, drain_output, child_err, drain_error;
    std::string input_file, output_file;
    switch (setup.input_kind) {
        case InputKind::pipe:
            make_pipe(child_in, feed, true);
            break;
        case InputKind::file:
            input_file = temp_name("linefit-run-");
            // The temporary stream is destroyed at the end of this statement, so the bytes are in
            // the file before it is opened for the child. Binary mode keeps line ends as given.
            std::ofstream(input_file, std::ios::binary) << setup.input;
            child_in.reset(open_inherited(input_file, GENERIC_READ, OPEN_EXISTING));
            break;
        default:
            child_in.reset(open_inherited("NUL", GENERIC_READ, OPEN_EXISTING));
            break;
    }
    if (setup.output_kind == OutputKind::file) {
        output_file = temp_name("linefit-out-");
        child_out.reset(open_inherited(output_file, GENERIC_WRITE, CREATE_ALWAYS));
    } else {
        make_pipe(drain_output, child_out, false);
    }
    make_pipe(drain_error, child_err, false);

    // Only the program's path is converted; slashes in the arguments reach the child unchanged.
    std::string command = quoted(windows_path(setup.program));
    for (const std::string& argument : setup.arguments)
        command += " " + quoted(argument);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = child_in.get();
    start.hStdOutput = child_out.get();
    start.hStdError = child_err.get();
    PROCESS_INFORMATION process{};
    const std::string directory = windows_path(setup.working_directory);
    // With no application name given, the program is taken from the first word of the command, so
    // its quoting matters. Handles must be inherited for the three streams to reach the child.
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                          nullptr, directory.empty() ? nullptr : directory.c_str(), &start,
                          &process)) {
        fail("CreateProcessA");
    }
    OwnedHandle child(process.hProcess);
    OwnedHandle(process.hThread).reset();
    // While the parent held a writing end, the reader threads would never come to an end of their
    // pipes.
    child_in.reset();
    child_out.reset();
    child_err.reset();

    RunResult result;
    std::thread feeder([&] {
        // Input from a file or the null device has no pipe to feed.
        if (feed.get() == nullptr) return;
        DWORD put = 0;
        std::size_t done = 0;
        // A failed write, as when the child has closed its input, drops the rest.
        while (done < setup.input.size() &&
               ::WriteFile(feed.get(), setup.input.data() + done,
                           static_cast<DWORD>(setup.input.size() - done), &put, nullptr)) {
            done += put;
        }
        feed.reset();
    });
    std::thread output_reader([&] {
        if (drain_output.get() != nullptr) drain(drain_output.get(), result.output);
    });
    std::thread error_reader([&] { drain(drain_error.get(), result.error); });

    const auto limit = static_cast<DWORD>(setup.time_limit.count());
    // Termination is only requested by the first call, so the second wait makes sure that the
    // process has gone. Its status is then 1, and timed_out tells this from a program that ended
    // with 1 itself.
    if (::WaitForSingleObject(child.get(), limit) == WAIT_TIMEOUT) {
        ::TerminateProcess(child.get(), 1);
        ::WaitForSingleObject(child.get(), INFINITE);
        result.timed_out = true;
        feed.reset();
    }
    // The reader threads write into result, so it must not be read or returned before they are
    // done.
    feeder.join();
    output_reader.join();
    error_reader.join();
    DWORD status = 0;
    ::GetExitCodeProcess(child.get(), &status);
    result.exit_status = static_cast<int>(status);
    if (!output_file.empty()) {
        result.output = read_file(output_file);
        std::filesystem::remove(output_file);
    }
    if (!input_file.empty()) std::filesystem::remove(input_file);
    return result;
}

}  // namespace linefit::test
