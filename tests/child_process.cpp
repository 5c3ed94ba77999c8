#include "child_process.hpp"

#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill is POSIX, not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): putenv and WNOHANG are POSIX, not C++
#include <sys/poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace torus::test {
namespace {

// Makes descriptor target a copy of fd, or ends the child as a failed exec does.
void redirect(int fd, int target) {
    if (fd < 0 || dup2(fd, target) < 0) {
        _exit(127);
    }
}

}  // namespace

Child start(const ChildOptions& options) {
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (options.output == Output::pipe && pipe2(out, O_CLOEXEC) != 0) {
        return {};
    }
    if (options.output == Output::records &&
        socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, out) != 0) {
        return {};
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        return {};
    }
    std::vector<char*> argv;
    argv.reserve(options.argv.size() + 1);
    for (const std::string& arg : options.argv) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& variable : options.environment) {
            putenv(const_cast<char*>(variable.c_str()));
        }
        if (options.new_session) {
            setsid();
        }
        redirect(open("/dev/null", O_RDONLY), STDIN_FILENO);
        switch (options.output) {
            case Output::pipe:
            case Output::records:
                redirect(out[1], STDOUT_FILENO);
                break;
            case Output::dev_full:
                redirect(open("/dev/full", O_WRONLY), STDOUT_FILENO);
                break;
            case Output::closed:
                close(STDOUT_FILENO);
                break;
        }
        redirect(err[1], STDERR_FILENO);
        // The program keeps the signal dispositions it is given; give it the defaults.
        for (const int number : {SIGPIPE, SIGINT, SIGTERM}) {
            signal(number, SIG_DFL);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (out[1] >= 0) {
        close(out[1]);
    }
    close(err[1]);
    return {pid, out[0], err[0]};
}

namespace {

// Waits until the deadline for what fd has to give and appends one read of it; false when
// the time runs out, or the writer has gone away.
bool read_once_before(int fd, std::chrono::steady_clock::time_point deadline, std::string& into) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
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
    if (!child.ended && waitpid(child.pid, &child.status, WNOHANG) == child.pid) {
        child.ended = true;
    }
    return !child.ended;
}

int stop(Child& child, int signal) {
    if (!child.ended) {
        kill(child.pid, signal);
        waitpid(child.pid, &child.status, 0);
        child.ended = true;
    }
    for (int* fd : {&child.out, &child.err}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
    return child.status;
}

}  // namespace torus::test
