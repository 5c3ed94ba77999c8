// The harness that starts the program: a child that cannot start is a failure with its reason
// and is never signalled or waited for, and every child is kept away from the terminal of
// whoever runs the tests.
#include "child_process.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill and its signals are POSIX, not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): the W* macros are POSIX, not C++
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {
std::atomic<long> kills_of_no_child{0};
std::atomic<long> waits_for_no_child{0};
}  // namespace

// This program's own kill and wait4, in front of the C library's: a pid of zero or less means
// a whole process group or every process (as root, the whole machine). Such a call is counted
// and refused; any other goes through.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name): glibc's names are reserved
extern "C" int kill(pid_t pid, int signal) noexcept {
    if (pid <= 0) {
        ++kills_of_no_child;
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(syscall(SYS_kill, pid, signal));
}
extern "C" pid_t wait4(pid_t pid, int* status, int options, rusage* usage) noexcept {
    if (pid <= 0) {
        ++waits_for_no_child;
        errno = ECHILD;
        return -1;
    }
    return static_cast<pid_t>(syscall(SYS_wait4, pid, status, options, usage));
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)

namespace torus {
namespace {

using std::chrono::seconds;

TEST(ChildProcess, OneThatCannotStartFailsWithItsReasonAndIsNeverSignalledOrWaitedFor) {
    ASSERT_EQ(kill(-1, 0), -1);  // signal 0 sends nothing: a safe probe of the refusal
    ASSERT_EQ(kills_of_no_child.exchange(0), 1) << "kill is not this test's own";

    // No descriptor left to open: the first pipe cannot be made.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const int lowest_free = open("/dev/null", O_RDONLY);
    ASSERT_GE(lowest_free, 0) << std::strerror(errno);
    close(lowest_free);
    rlimit lowered = limit;
    lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0) << std::strerror(errno);
    test::Child child = test::start({{"/bin/true"}});
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0) << std::strerror(errno);

    EXPECT_LE(child.pid, 0);
    EXPECT_NE(child.failure.find(std::strerror(EMFILE)), std::string::npos) << child.failure;
    EXPECT_FALSE(test::running(child));
    EXPECT_FALSE(test::ends_within(child, seconds(1)));
    EXPECT_EQ(test::read_for(child.err, seconds(30)), "");  // at once: there is nothing to read
    test::stop(child, SIGKILL);
    EXPECT_EQ(child.errors, "");
    EXPECT_EQ(kills_of_no_child.load(), 0);
    EXPECT_EQ(waits_for_no_child.load(), 0);
}

TEST(ChildProcess, AProgramThatCannotBeRunSaysWhyOnItsStandardError) {
    test::Child child = test::start({{"/nonexistent/torus"}});
    ASSERT_EQ(child.failure, "");
    ASSERT_TRUE(test::ends_within(child, seconds(30)));
    test::stop(child, SIGKILL);
    EXPECT_EQ(child.errors, std::string("/nonexistent/torus: ") + std::strerror(ENOENT) + "\n");
    EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 127);
}

TEST(ChildProcess, EveryChildLeadsASessionWithATerminalOnlyWhenGivenOne) {
    // The shell reads its session from /proc, then tries to open its controlling terminal.
    const std::string script =
        "read -r pid name state parent group session rest < /proc/self/stat; "
        "[ \"$session\" = \"$$\" ] && echo leader; "
        "if (: > /dev/tty) 2> /dev/null; then echo terminal; else echo none; fi";
    const struct {
        test::Output output;
        const char* expected;
    } cases[] = {
        {test::Output::pipe, "leader\nnone\n"},
        {test::Output::records, "leader\nnone\n"},
        {test::Output::terminal, "leader\r\nterminal\r\n"},  // the line discipline adds \r
    };
    for (const auto& c : cases) {
        test::ChildOptions options;
        options.argv = {"/bin/sh", "-c", script};
        options.output = c.output;
        test::Child child = test::start(options);
        ASSERT_EQ(child.failure, "");
        const std::string expected = c.expected;
        const std::string said = test::read_until(
            child.out, [&](const std::string& data) { return data.size() >= expected.size(); },
            seconds(30));
        test::stop(child, SIGKILL);
        EXPECT_EQ(said, expected) << static_cast<int>(c.output);
        EXPECT_EQ(child.errors, "") << static_cast<int>(c.output);
    }
}

}  // namespace
}  // namespace torus
