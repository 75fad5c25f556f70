// Child processes for whole-run and report tests.
#include "support/child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <sstream>
#include <stdexcept>

#include "support/pseudo_terminal.h"

namespace linefit::test {

namespace {

// Each run opens the child's three streams and the parent's ends of them, forks, and lets the
// child move its ends onto descriptors 0, 1 and 2 before it runs the body. The parent meanwhile
// feeds and drains in one poll loop until the child has ended and its streams are closed. One
// Plumbing object carries the descriptors through these steps, with -1 for one that is not open,
// and its destructor closes what is left, also when a step throws. Running a program takes the
// same path with a body that replaces the process.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::to_string(errno));
}

// Makes a write take what fits and return. A blocking write of a long input would stop the loop
// while the child, its own output pipe full, waits for the parent to read.
void set_nonblocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Leaves -1 behind, so a second call does nothing and cannot close a number that has since been
// given to another descriptor.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The descriptors the child gets and the parent's ends of them.
struct Plumbing {
    int child_in = -1, child_out = -1, child_err = -1;
    int feed = -1;          // parent writes input here (pipe or terminal master)
    int drain_output = -1;  // parent reads standard output here (pipe or terminal master)
    int drain_error = -1;
    int terminal_master = -1, terminal_slave = -1;
    TempDir files;  // where standard input or output stands when it is a file
    std::string output_file;

    ~Plumbing() {
        for (int* fd : {&child_in, &child_out, &child_err, &drain_error, &terminal_slave}) {
            close_fd(*fd);
        }
        // The master may stand under three names at once; the two aliases are skipped so that its
        // number is closed once.
        if (feed != terminal_master) close_fd(feed);
        if (drain_output != terminal_master) close_fd(drain_output);
        close_fd(terminal_master);
    }
};

// Closes the terminal's master side: the child's terminal is hung up.
void hang_up(Plumbing& p) {
    // The aliases are cleared while they can still be compared with the master; afterwards they
    // would name a closed descriptor.
    if (p.feed == p.terminal_master) p.feed = -1;
    if (p.drain_output == p.terminal_master) p.drain_output = -1;
    close_fd(p.terminal_master);
}

void open_terminal(Plumbing& p) {
    // With input and output both on a terminal the second call finds it open, so the two streams
    // share one terminal.
    if (p.terminal_master >= 0) return;
    open_exact_pseudo_terminal(p.terminal_master, p.terminal_slave);
    set_nonblocking(p.terminal_master);
}

void plumb(const RunSetup& setup, Plumbing& p) {
    int fds[2];
    switch (setup.input_kind) {
        case InputKind::pipe:
            // O_CLOEXEC makes the parent's end vanish from the child at exec. A program that kept
            // the writing end of its own standard input would never see end of file.
            if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe");
            p.child_in = fds[0];
            p.feed = fds[1];
            set_nonblocking(p.feed);
            break;
        case InputKind::file:
            p.child_in = ::open(p.files.write("stdin", setup.input).c_str(), O_RDONLY | O_CLOEXEC);
            break;
        case InputKind::dev_null:
            p.child_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            break;
        case InputKind::terminal:
            open_terminal(p);
            // A duplicate, so that the child's stream and terminal_slave can each be closed on
            // their own.
            p.child_in = ::dup(p.terminal_slave);
            p.feed = p.terminal_master;
            break;
    }
    switch (setup.output_kind) {
        case OutputKind::pipe:
            if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe");
            p.drain_output = fds[0];
            p.child_out = fds[1];
            break;
        case OutputKind::file:
            p.output_file = p.files.write("stdout", "");
            p.child_out = ::open(p.output_file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            break;
        case OutputKind::dev_full:
            p.child_out = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            break;
        case OutputKind::terminal:
            open_terminal(p);
            p.child_out = ::dup(p.terminal_slave);
            p.drain_output = p.terminal_master;
            break;
    }
    if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe");
    p.drain_error = fds[0];
    p.child_err = fds[1];
    // The opens and duplicates above are not checked one by one: a -1 from any of them is caught
    // here, before the fork.
    if (p.child_in < 0 || p.child_out < 0) fail("open");
}

// The new session detaches the child from the runner's controlling terminal. SIGPIPE goes back to
// its default because run ignores it, and an ignored signal stays ignored across fork and exec.
[[noreturn]] void become_child(const Plumbing& p, const std::string& directory,
                               const std::function<void()>& body) {
    ::setsid();
    ::dup2(p.child_in, 0);
    ::dup2(p.child_out, 1);
    ::dup2(p.child_err, 2);
    // The terminal is the parent's to close: held here, it could never be hung up.
    if (p.terminal_master >= 0) ::close(p.terminal_master);
    ::signal(SIGPIPE, SIG_DFL);
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
    // An exception that got past this point would unwind into the forked copy of the test runner.
    // _exit likewise skips that copy's exit handlers and buffered output.
    try {
        body();
    } catch (...) {
        ::_exit(BODY_THREW);
    }
    ::_exit(BODY_RETURNED);
}

// Feeds input and drains output until the child has ended and its streams are closed, or
// until the time limit, when the child is killed.
RunResult supervise(const RunSetup& setup, Plumbing& p, pid_t child) {
    // The parent's copies must go first: a pipe reports end of file only when no writer is left,
    // and these copies count as writers.
    close_fd(p.child_in);
    close_fd(p.child_out);
    close_fd(p.child_err);
    close_fd(p.terminal_slave);

    RunResult result;
    std::size_t fed = 0;
    // With nothing to feed, closing the pipe at once gives the child end of file. A terminal stays
    // open, since its master also carries the output.
    if (p.feed >= 0 && setup.input.empty() && p.feed != p.terminal_master) close_fd(p.feed);
    const auto deadline = std::chrono::steady_clock::now() + setup.time_limit;
    bool exited = false;
    auto exited_at = deadline;
    int status = 0;
    bool output_open = p.drain_output >= 0;
    bool error_open = true;
    // Reads at most one chunk and returns whether the stream is still open. No data yet or an
    // interrupted read counts as open; end of file or another error, such as a terminal master's
    // once its slave is closed, does not.
    auto drain = [](int fd, std::string& into) {
        char chunk[4096];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            into.append(chunk, static_cast<std::size_t>(got));
            return true;
        }
        return got < 0 && (errno == EAGAIN || errno == EINTR);
    };
    for (;;) {
        if (!exited && ::waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            exited_at = std::chrono::steady_clock::now();
        }
        // The child's end alone is not enough, as its last bytes may still lie in the pipes.
        if (exited && !error_open && !output_open) break;
        // Only a child that had to be killed counts as timed out; one that ended while a stream
        // stayed open does not.
        if (std::chrono::steady_clock::now() > deadline) {
            if (!exited) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                exited = true;
                result.timed_out = true;
            }
            break;
        }
        // The wait is capped at 20 ms, so that the child's end and the deadline are noticed even
        // when no stream stirs.
        pollfd polls[3];
        nfds_t count = 0;
        const bool feeding = p.feed >= 0 && fed < setup.input.size();
        // A terminal used both ways is one descriptor, polled in one entry for both events.
        const bool shared = p.feed >= 0 && p.feed == p.drain_output;
        if (output_open) {
            polls[count++] = {p.drain_output,
                              static_cast<short>(POLLIN | (shared && feeding ? POLLOUT : 0)), 0};
        }
        if (error_open) polls[count++] = {p.drain_error, POLLIN, 0};
        if (feeding && !shared) polls[count++] = {p.feed, POLLOUT, 0};
        ::poll(polls, count, 20);
        for (nfds_t i = 0; i < count; ++i) {
            const pollfd& q = polls[i];
            if ((q.revents & POLLOUT) && fed < setup.input.size()) {
                const ssize_t put =
                    ::write(q.fd, setup.input.data() + fed, setup.input.size() - fed);
                // A write may take only part: if 4 of 10 bytes go in, the next one starts at byte
                // 4 and offers 6.
                if (put > 0) fed += static_cast<std::size_t>(put);
                if (put < 0 && errno != EAGAIN && errno != EINTR) fed = setup.input.size();
                // Closing the pipe is the child's end of file. On a terminal that has to come from
                // a Ctrl+D byte in the input.
                if (fed == setup.input.size() && q.fd != p.terminal_master) close_fd(p.feed);
            }
            // If the write above closed the feed, p.feed is now -1 and no longer matches q.fd, so
            // it is not closed again.
            if (q.fd == p.feed && !shared && (q.revents & (POLLERR | POLLHUP))) {
                fed = setup.input.size();  // the child stopped reading: the rest is not wanted
                close_fd(p.feed);
            } else if (q.revents & (POLLIN | POLLHUP | POLLERR)) {
                if (q.fd == p.drain_error) {
                    // A hang-up can arrive with bytes still unread, so the stream counts as closed
                    // only when a read says so.
                    if (!drain(q.fd, result.error)) error_open = false;
                } else if (q.fd == p.drain_output) {
                    if (!drain(q.fd, result.output)) output_open = false;
                }
            }
        }
        // The whole output so far is searched, so a text split over two reads is found too.
        // Hanging up resets the master to -1, which keeps this from happening twice.
        if (!setup.hang_up_after.empty() && p.terminal_master >= 0 &&
            result.output.find(setup.hang_up_after) != std::string::npos) {
            hang_up(p);
            output_open = false;
        }
        // A terminal shows its last bytes a moment after its writer has gone, and then
        // reports an error: wait for that, but not for ever.
        if (exited && std::chrono::steady_clock::now() > exited_at + std::chrono::seconds(2)) {
            break;
        }
    }
    // A child ended by a signal keeps exit_status at -1.
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    if (!p.output_file.empty()) result.output = read_file(p.output_file);
    return result;
}

RunResult run(const RunSetup& setup, const std::function<void()>& body) {
    // Input the child no longer reads must not end the test runner.
    ::signal(SIGPIPE, SIG_IGN);
    // The child leaves by exec or _exit, so this object's destructor runs in the parent alone.
    Plumbing p;
    plumb(setup, p);
    const pid_t child = ::fork();
    if (child < 0) fail("fork");
    if (child == 0) become_child(p, setup.working_directory, body);
    return supervise(setup, p, child);
}

}  // namespace

void exec_linefit(const std::vector<std::string>& arguments) {
    exec_program(LINEFIT_BINARY, arguments);
}

void exec_program(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    std::istringstream launcher(LINEFIT_LAUNCHER);
    for (std::string word; launcher >> word;)
        words.push_back(word);
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into words, which must be complete by now: adding to it later could move
    // the strings. A launcher of two words and one argument give four pointers and the closing
    // null; an empty launcher leaves the program first.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// No setup is turned away: plumb has a case for each kind of stream.
bool can_run(const RunSetup&) {
    return true;
}

RunResult run_program(const RunSetup& setup) {
    return run(setup, [&setup] { exec_program(setup.program, setup.arguments); });
}

RunResult run_in_child(const RunSetup& setup, const std::function<void()>& body) {
    return run(setup, body);
}

int pipe_without_reader() {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(90);
    ::close(ends[0]);
    return ends[1];
}

}  // namespace linefit::test
