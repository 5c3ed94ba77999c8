// Starting the built program as a separate process, and reading what it writes.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace torus::test {

// Where the child's standard output goes. `records` is a socket that keeps every write
// apart: each read of its other end returns exactly one write.
enum class Output : std::uint8_t { pipe, records, dev_full, closed };

struct ChildOptions {
    std::vector<std::string> argv;
    Output output = Output::pipe;
    bool new_session = false;              // setsid: no controlling terminal
    std::vector<std::string> environment;  // NAME=value, added to the test's own
};

struct Child {
    pid_t pid = -1;
    int out = -1;  // read end of its standard output, when that is a pipe or a socket
    int err = -1;  // read end of its standard error
    bool ended = false;
    int status = 0;  // wait status, once ended
};

// Starts the child with standard input from /dev/null.
Child start(const ChildOptions& options);

// Everything readable from fd until the span runs out or the writer goes away.
std::string read_for(int fd, std::chrono::milliseconds span);

// Reads from fd until what has come satisfies `enough`, the writer goes away or the span
// runs out: for tests that wait for output on a machine that may be busy.
std::string read_until(int fd, const std::function<bool(const std::string&)>& enough,
                       std::chrono::milliseconds span);

// The writes that come from fd, each whole, until `count` have come or the span runs out.
std::vector<std::string> read_records(int fd, std::size_t count, std::chrono::milliseconds span);

// Whether the child is still running; once it has ended, its status is kept.
bool running(Child& child);

// Sends the signal, waits for the child and closes its pipes; returns the wait status.
int stop(Child& child, int signal);

}  // namespace torus::test
