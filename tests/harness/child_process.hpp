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
// apart: each read of its other end returns exactly one write. `terminal` is a pseudo-terminal
// of 80 x 24 that becomes the child's controlling terminal, its standard input and output.
enum class Output : std::uint8_t { pipe, records, terminal, dev_full, closed };

struct ChildOptions {
    std::vector<std::string> argv;
    Output output = Output::pipe;
    std::vector<std::string> environment;  // NAME=value, added to the test's own
};

// A child runs in a session of its own: it has no controlling terminal, and so can reach no
// terminal of whoever runs the tests, unless its output is a pseudo-terminal of the test's.
// It owns its process and its descriptors: however a test ends, a child that still runs
// when it goes is killed and waited for, and its descriptors closed.
struct Child {
    Child() = default;
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    pid_t pid = -1;       // above zero once started; nothing is ever sent to any other
    std::string failure;  // why it could not be started, or empty
    int out = -1;  // read end of its standard output, when that is a pipe, socket or terminal
    int err = -1;  // read end of its standard error
    bool ended = false;
    int status = 0;                          // wait status, once ended
    std::chrono::microseconds processor{0};  // user and system time it used, once ended
    std::string errors;  // what it wrote to standard error and no one read, once stopped
};

// How long a test waits for what must come: so long that only a program that hangs reaches
// it, however busy the machine, and the verdict is never "too slow".
inline constexpr std::chrono::minutes kHangLimit{5};

// Starts the child with standard input from /dev/null (or the terminal); a child that cannot
// be started has `failure` set, and no pid.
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

// Waits up to the span for the child to end by itself; true if it has.
bool ends_within(Child& child, std::chrono::milliseconds span);

// Sends the signal if the child still runs, waits for it, keeps what is left of its standard
// error and closes its pipes; returns the wait status.
int stop(Child& child, int signal);

}  // namespace torus::test
