#include "child_process.hpp"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill and its signals are POSIX, not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): the W* macros are POSIX, not C++
#include <sys/poll.h>
#include <sys/resource.h>  // NOLINT(misc-include-cleaner): struct rusage, which wait4 fills
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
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

// Closes whichever ends are open.
void close_all(Channels& channels) {
    for (int* fd : {&channels.out[0], &channels.out[1], &channels.err[0], &channels.err[1]}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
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

// In the child: tells the test through its standard error pipe which step failed, and ends.
[[noreturn]] void child_fails(int err, const char* step) {
    const std::string reason = std::string(step) + ": " + std::strerror(errno) + "\n";
    (void)!write(err, reason.data(), reason.size());
    _exit(127);
}

// In the child: a session of its own, the standard streams put in place, then the program.
[[noreturn]] void become_program(const ChildOptions& options, const Channels& channels,
                                 char* const* argv) {
    const int err = channels.err[1];
    for (const std::string& variable : options.environment) {
        putenv(const_cast<char*>(variable.c_str()));
    }
    if (options.output == Output::terminal) {
        // A new session whose controlling terminal is the pseudo-terminal, on all three streams.
        if (login_tty(channels.out[1]) != 0) {
            child_fails(err, "login_tty");
        }
    } else {
        if (setsid() < 0) {
            child_fails(err, "setsid");
        }
        const int null_in = open("/dev/null", O_RDONLY);
        if (null_in < 0 || dup2(null_in, STDIN_FILENO) < 0) {
            child_fails(err, "/dev/null as standard input");
        }
    }
    switch (options.output) {
        case Output::pipe:
        case Output::records:
            if (dup2(channels.out[1], STDOUT_FILENO) < 0) {
                child_fails(err, "standard output");
            }
            break;
        case Output::dev_full: {
            const int full = open("/dev/full", O_WRONLY);
            if (full < 0 || dup2(full, STDOUT_FILENO) < 0) {
                child_fails(err, "/dev/full as standard output");
            }
            break;
        }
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
    execv(argv[0], argv);
    child_fails(STDERR_FILENO, argv[0]);
}

// Waits for the child (without blocking unless asked) and keeps its status and processor
// time once it has ended.
void reap(Child& child, int options) {
    rusage usage{};
    if (wait4(child.pid, &child.status, options, &usage) == child.pid) {
        child.ended = true;
        const auto microseconds = [](const timeval& t) {
            return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
        };
        child.processor = microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
    }
}

}  // namespace

Child start(const ChildOptions& options) {
    std::vector<char*> argv;
    argv.reserve(options.argv.size() + 1);
    for (const std::string& arg : options.argv) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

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
        become_program(options, channels, argv.data());
    }
    Child child;
    child.pid = pid;
    std::swap(child.out, channels.out[0]);
    std::swap(child.err, channels.err[0]);
    close_all(channels);
    return child;
}

namespace {

// Waits until the deadline for what fd has to give and appends one read of it; false when
// the time runs out, or the writer has gone away.
bool read_once_before(int fd, std::chrono::steady_clock::time_point deadline, std::string& into) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (fd < 0 || left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        return false;
    }
    char buffer[65536];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) {
        return false;
    }
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
}

// What fd holds already, waiting for nothing more: once the writer has ended, all it wrote.
std::string drain(int fd) {
    std::string data;
    pollfd p{fd, POLLIN, 0};
    char buffer[65536];
    while (fd >= 0 && poll(&p, 1, 0) > 0) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        data.append(buffer, static_cast<std::size_t>(got));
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
    for (int* fd : {&child.out, &child.err}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
    return child.status;
}

}  // namespace torus::test
