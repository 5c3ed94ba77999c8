#include "child_process.hpp"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill and its signals are POSIX, not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): the W* macros are POSIX, not C++
#include <string.h>  // NOLINT(modernize-deprecated-headers): strerrordesc_np is GNU, not C++
#include <sys/poll.h>
#include <sys/resource.h>  // NOLINT(misc-include-cleaner): struct rusage, which wait4 fills
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace torus::test {

namespace {

// The read and write ends of the child's standard output and error, as far as they are made.
struct Channels {
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
};

// Closes the descriptor if it is open, and marks it closed.
void close_once(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// Closes whichever ends are open.
void close_all(Channels& channels) {
    for (int* fd : {&channels.out[0], &channels.out[1], &channels.err[0], &channels.err[1]}) {
        close_once(*fd);
    }
}

// A child that was not started, with the step that failed and errno's account of why.
Child not_started(const char* step, Channels& channels) {
    Child child;
    child.failure = std::string(step) + ": " + std::strerror(errno);
    close_all(channels);
    return child;
}

// Makes the child's output and error channels; false, with errno set, when one cannot be.
bool make_channels(Output output, Channels& channels, const char*& step) {
    step = "pipe for standard error";
    if (pipe2(channels.err, O_CLOEXEC) != 0) {
        return false;
    }
    switch (output) {
        case Output::pipe:
            step = "pipe for standard output";
            return pipe2(channels.out, O_CLOEXEC) == 0;
        case Output::records:
            step = "socket for standard output";
            return socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channels.out) == 0;
        case Output::terminal: {
            step = "pseudo-terminal";
            const winsize size{24, 80, 0, 0};
            return openpty(&channels.out[0], &channels.out[1], nullptr, nullptr, &size) == 0 &&
                   fcntl(channels.out[0], F_SETFD, FD_CLOEXEC) == 0 &&
                   fcntl(channels.out[1], F_SETFD, FD_CLOEXEC) == 0;
        }
        case Output::dev_full:
        case Output::closed:
            return true;
    }
    return true;
}

// The program's arguments and environment as execve takes them, made before the fork: the
// child of a process that may have threads can call only what is safe in a signal handler.
struct Program {
    std::vector<char*> argv;
    std::vector<char*> envp;
};

// The variable's name with its "=", or the whole entry if it has none.
std::string_view name_of(std::string_view variable) {
    const std::size_t equals = variable.find('=');
    return equals == std::string_view::npos ? variable : variable.substr(0, equals + 1);
}

// The test's own environment, less the variables the options set, then those.
std::vector<char*> environment_with(const std::vector<std::string>& added) {
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view name = name_of(*variable);
        bool replaced = false;
        for (const std::string& setting : added) {
            replaced = replaced || name_of(setting) == name;
        }
        if (!replaced) {
            envp.push_back(*variable);
        }
    }
    for (const std::string& setting : added) {
        envp.push_back(const_cast<char*>(setting.c_str()));
    }
    envp.push_back(nullptr);
    return envp;
}

// The arguments and the environment of the program the options name.
Program program_of(const ChildOptions& options) {
    Program program;
    program.argv.reserve(options.argv.size() + 1);
    for (const std::string& arg : options.argv) {
        program.argv.push_back(const_cast<char*>(arg.c_str()));
    }
    program.argv.push_back(nullptr);
    program.envp = environment_with(options.environment);
    return program;
}

// In the child: writes the text whole, or as much as the descriptor takes.
void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// In the child: tells the test through its standard error pipe which step failed, and ends.
// strerrordesc_np reads a constant table, where strerror may translate and allocate.
[[noreturn]] void child_fails(int err, const char* step) {
    const int error = errno;
    const char* reason = strerrordesc_np(error);
    write_all(err, step);
    write_all(err, ": ");
    write_all(err, reason != nullptr ? reason : "unknown error");
    write_all(err, "\n");
    _exit(127);
}

// In the child: makes descriptor `target` the file at the path, opened with the flags, and
// leaves no other descriptor open on it.
bool open_as(const char* path, int flags, int target) {
    const int fd = open(path, flags);
    if (fd < 0 || fd == target) {
        return fd == target;
    }
    const bool placed = dup2(fd, target) == target;
    close(fd);
    return placed;
}

// In the child: a session of its own, the standard streams put in place, then the program.
// Only calls that are safe in a signal handler: nothing allocates, locks or buffers.
[[noreturn]] void become_program(Output output, const Channels& channels, const Program& program) {
    const int err = channels.err[1];
    if (output == Output::terminal) {
        // A new session whose controlling terminal is the pseudo-terminal, on all three streams.
        if (login_tty(channels.out[1]) != 0) {
            child_fails(err, "login_tty");
        }
    } else {
        if (setsid() < 0) {
            child_fails(err, "setsid");
        }
        if (!open_as("/dev/null", O_RDONLY, STDIN_FILENO)) {
            child_fails(err, "/dev/null as standard input");
        }
    }
    switch (output) {
        case Output::pipe:
        case Output::records:
            if (dup2(channels.out[1], STDOUT_FILENO) < 0) {
                child_fails(err, "standard output");
            }
            break;
        case Output::dev_full:
            if (!open_as("/dev/full", O_WRONLY, STDOUT_FILENO)) {
                child_fails(err, "/dev/full as standard output");
            }
            break;
        case Output::closed:
            close(STDOUT_FILENO);
            break;
        case Output::terminal:
            break;
    }
    if (dup2(err, STDERR_FILENO) < 0) {
        child_fails(err, "standard error");
    }
    // The program keeps the signal dispositions it is given; give it the defaults.
    for (const int number : {SIGPIPE, SIGINT, SIGTERM}) {
        signal(number, SIG_DFL);
    }
    execve(program.argv[0], program.argv.data(), program.envp.data());
    child_fails(STDERR_FILENO, program.argv[0]);
}

// Waits for the child (without blocking unless asked) and keeps its status and processor
// time once it has ended. A signal caught meanwhile does not end the wait.
void reap(Child& child, int options) {
    rusage usage{};
    pid_t reaped = -1;
    do {
        reaped = wait4(child.pid, &child.status, options, &usage);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == child.pid) {
        child.ended = true;
        const auto microseconds = [](const timeval& t) {
            return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
        };
        child.processor = microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
    }
}

}  // namespace

Child::Child(Child&& other) noexcept
    : pid(std::exchange(other.pid, -1)),
      failure(std::move(other.failure)),
      out(std::exchange(other.out, -1)),
      err(std::exchange(other.err, -1)),
      ended(other.ended),
      status(other.status),
      processor(other.processor),
      errors(std::move(other.errors)) {}

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        const Child gone(std::move(*this));  // ends what this child held
        pid = std::exchange(other.pid, -1);
        failure = std::move(other.failure);
        out = std::exchange(other.out, -1);
        err = std::exchange(other.err, -1);
        ended = other.ended;
        status = other.status;
        processor = other.processor;
        errors = std::move(other.errors);
    }
    return *this;
}

Child::~Child() {
    if (pid > 0 && !ended) {
        kill(pid, SIGKILL);
        reap(*this, 0);
    }
    close_once(out);
    close_once(err);
}

Child start(const ChildOptions& options) {
    const Program program = program_of(options);
    Channels channels;
    const char* step = "";
    if (!make_channels(options.output, channels, step)) {
        return not_started(step, channels);
    }
    const pid_t pid = fork();
    if (pid < 0) {
        return not_started("fork", channels);
    }
    if (pid == 0) {
        become_program(options.output, channels, program);
    }
    Child child;
    child.pid = pid;
    std::swap(child.out, channels.out[0]);
    std::swap(child.err, channels.err[0]);
    close_all(channels);
    return child;
}

namespace {

// Whether fd has something to give (or its writer has gone) before the deadline. A signal
// caught meanwhile does not end the wait.
bool readable_before(int fd, std::chrono::steady_clock::time_point deadline) {
    pollfd p{fd, POLLIN, 0};
    while (fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const int ready = poll(&p, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready >= 0 || errno != EINTR) {
            return ready > 0;
        }
    }
    return false;
}

// Appends one read of fd; false when the writer has gone away.
bool read_once(int fd, std::string& into) {
    char buffer[65536];
    ssize_t got = -1;
    do {
        got = read(fd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        return false;
    }
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
}

// Waits until the deadline for what fd has to give and appends one read of it; false when
// the time runs out, or the writer has gone away.
bool read_once_before(int fd, std::chrono::steady_clock::time_point deadline, std::string& into) {
    return std::chrono::steady_clock::now() < deadline && readable_before(fd, deadline) &&
           read_once(fd, into);
}

// What fd holds already, waiting for nothing more: once the writer has ended, all it wrote.
std::string drain(int fd) {
    std::string data;
    while (readable_before(fd, std::chrono::steady_clock::now()) && read_once(fd, data)) {
    }
    return data;
}

}  // namespace

std::string read_for(int fd, std::chrono::milliseconds span) {
    return read_until(fd, [](const std::string& /*data*/) { return false; }, span);
}

std::string read_until(int fd, const std::function<bool(const std::string&)>& enough,
                       std::chrono::milliseconds span) {
    std::string data;
    const auto deadline = std::chrono::steady_clock::now() + span;
    while (!enough(data) && read_once_before(fd, deadline, data)) {
    }
    return data;
}

std::vector<std::string> read_records(int fd, std::size_t count, std::chrono::milliseconds span) {
    std::vector<std::string> records;
    const auto deadline = std::chrono::steady_clock::now() + span;
    std::string record;
    while (records.size() < count && read_once_before(fd, deadline, record)) {
        records.push_back(std::move(record));
        record.clear();
    }
    return records;
}

bool running(Child& child) {
    if (child.pid > 0 && !child.ended) {
        reap(child, WNOHANG);
    }
    return child.pid > 0 && !child.ended;
}

bool ends_within(Child& child, std::chrono::milliseconds span) {
    const auto deadline = std::chrono::steady_clock::now() + span;
    while (running(child)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return child.ended;
}

int stop(Child& child, int signal) {
    if (child.pid > 0 && !child.ended) {
        kill(child.pid, signal);
        reap(child, 0);
    }
    child.errors += drain(child.err);
    close_once(child.out);
    close_once(child.err);
    return child.status;
}

}  // namespace torus::test
