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
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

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
    ASSERT_TRUE(test::ends_within(child, test::kHangLimit));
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
            test::kHangLimit);
        test::stop(child, SIGKILL);
        EXPECT_EQ(said, expected) << static_cast<int>(c.output);
        EXPECT_EQ(child.errors, "") << static_cast<int>(c.output);
    }
}

// Whether pid is no child of this process any more: ended and waited for.
bool reaped(pid_t pid) {
    errno = 0;
    return waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Whether fd is closed.
bool closed(int fd) {
    errno = 0;
    return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

TEST(ChildProcess, AChildLeftWithoutStopIsKilledAndWaitedForAndItsDescriptorsClosed) {
    // As when an assertion fails before stop(): the child sleeps long, with both pipes open.
    const test::ChildOptions sleeper{{"/bin/sleep", "600"}};
    pid_t pid = -1;
    int out = -1;
    int err = -1;
    {
        test::Child kept;
        {
            test::Child original = test::start(sleeper);
            ASSERT_EQ(original.failure, "");
            kept = std::move(original);
        }
        EXPECT_TRUE(test::running(kept)) << "the child moved from still owned it";
        const pid_t replaced = kept.pid;
        kept = test::start(sleeper);
        ASSERT_EQ(kept.failure, "");
        EXPECT_TRUE(reaped(replaced)) << "the child assigned over was left running";
        EXPECT_TRUE(test::running(kept));
        pid = kept.pid;
        out = kept.out;
        err = kept.err;
        ASSERT_FALSE(closed(out) || closed(err));
    }
    EXPECT_TRUE(reaped(pid));
    EXPECT_TRUE(closed(out));
    EXPECT_TRUE(closed(err));
}

// Where each of a process's descriptors leads, by number, as /proc shows them.
std::map<int, std::string> descriptors_of(const std::string& process) {
    std::map<int, std::string> descriptors;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + process + "/fd", error)) {
        descriptors[std::stoi(entry.path().filename().string())] =
            std::filesystem::read_symlink(entry.path(), error).string();
    }
    return descriptors;
}

// The first word of a file under the child's /proc directory, or "" if it has none.
std::string proc_word(const test::Child& child, const char* file, char separator) {
    std::ifstream in("/proc/" + std::to_string(child.pid) + "/" + file);
    std::string word;
    std::getline(in, word, separator);
    return word;
}

// The child's descriptors once it runs the program and is asleep in it, with the same
// descriptors over two looks: its start opens files of its own for a moment (the locale's).
// Empty if that does not come within the span.
std::map<int, std::string> settled_descriptors(const test::Child& child, const std::string& program,
                                               std::chrono::milliseconds span) {
    const auto deadline = std::chrono::steady_clock::now() + span;
    std::map<int, std::string> before;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (proc_word(child, "cmdline", '\0') != program) {
            continue;
        }
        const std::string stat = proc_word(child, "stat", '\n');
        const bool asleep = stat.find(") S ") != std::string::npos;
        std::map<int, std::string> now = descriptors_of(std::to_string(child.pid));
        if (asleep && now == before) {
            return now;
        }
        before = std::move(now);
    }
    return {};
}

TEST(ChildProcess, TheChildGetsItsStandardStreamsAndNoOtherDescriptorOfTheHarness) {
    const struct {
        test::Output output;
        const char* in;   // where standard input leads
        const char* out;  // where standard output leads, or "" for a pipe or closed
    } cases[] = {
        {test::Output::pipe, "/dev/null", ""},
        {test::Output::dev_full, "/dev/null", "/dev/full"},
        {test::Output::closed, "/dev/null", ""},
    };
    for (const auto& c : cases) {
        test::ChildOptions options;
        options.argv = {"/bin/sleep", "600"};
        options.output = c.output;
        const test::Child child = test::start(options);
        ASSERT_EQ(child.failure, "");
        std::map<int, std::string> theirs =
            settled_descriptors(child, "/bin/sleep", test::kHangLimit);
        ASSERT_FALSE(theirs.empty()) << "the child did not settle in its program";
        const std::map<int, std::string> ours = descriptors_of("self");
        EXPECT_EQ(theirs[STDIN_FILENO], c.in);
        if (*c.out != '\0') {
            EXPECT_EQ(theirs[STDOUT_FILENO], c.out);
        }
        EXPECT_EQ(theirs.count(STDOUT_FILENO), c.output == test::Output::closed ? 0U : 1U);
        // Any other descriptor is one the test process itself holds, inherited as it is.
        for (const auto& [fd, target] : theirs) {
            if (fd > STDERR_FILENO) {
                const auto held = ours.find(fd);
                EXPECT_TRUE(held != ours.end() && held->second == target)
                    << static_cast<int>(c.output) << ": descriptor " << fd << " on " << target;
            }
        }
    }
}

TEST(ChildProcess, TheOptionsEnvironmentReplacesTheTestsOwnVariablesAndKeepsTheRest) {
    ASSERT_EQ(setenv("TORUS_CHILD_KEPT", "kept", 1), 0);
    ASSERT_EQ(setenv("TORUS_CHILD_SET", "own", 1), 0);
    test::ChildOptions options;
    options.argv = {"/bin/sh", "-c", "env | grep ^TORUS_CHILD_ | sort"};
    options.environment = {"TORUS_CHILD_SET=given", "TORUS_CHILD_NEW=new"};
    test::Child child = test::start(options);
    ASSERT_EQ(child.failure, "");
    const std::string said = test::read_for(child.out, seconds(30));
    test::stop(child, SIGKILL);
    unsetenv("TORUS_CHILD_KEPT");
    unsetenv("TORUS_CHILD_SET");
    EXPECT_EQ(said, "TORUS_CHILD_KEPT=kept\nTORUS_CHILD_NEW=new\nTORUS_CHILD_SET=given\n");
}

// Does nothing: a signal with a handler of its own interrupts the harness's waits.
void ignore(int /*signal*/) {}

// A timer that interrupts this process every millisecond while it lasts, with no restart.
struct Interruptions {
    Interruptions() {
        struct sigaction action{};
        action.sa_handler = ignore;  // and no SA_RESTART
        sigaction(SIGALRM, &action, &previous);
        const itimerval every{{0, 1000}, {0, 1000}};
        setitimer(ITIMER_REAL, &every, nullptr);
    }
    ~Interruptions() {
        const itimerval never{};
        setitimer(ITIMER_REAL, &never, nullptr);
        sigaction(SIGALRM, &previous, nullptr);
    }
    Interruptions(const Interruptions&) = delete;
    Interruptions& operator=(const Interruptions&) = delete;

    struct sigaction previous{};  // SIGALRM's disposition before
};

TEST(ChildProcess, ASignalCaughtWhileWaitingCutsNoWaitShort) {
    const Interruptions interruptions;
    test::ChildOptions options;
    options.argv = {"/bin/sh", "-c", "sleep 0.3; echo late; exec sleep 600"};
    test::Child child = test::start(options);
    ASSERT_EQ(child.failure, "");
    const std::string said = test::read_until(
        child.out, [](const std::string& data) { return data == "late\n"; }, seconds(30));
    EXPECT_EQ(said, "late\n");
    const int status = test::stop(child, SIGKILL);
    EXPECT_TRUE(child.ended);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

}  // namespace
}  // namespace torus
