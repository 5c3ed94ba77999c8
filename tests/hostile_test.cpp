// The built program in surroundings that go wrong: output that fails or goes away, no
// terminal, signals. None of them may put anything on standard error.
#include "animation.hpp"
#include "child_process.hpp"
#include "recording_console.hpp"

#include <gtest/gtest.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill is POSIX, not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): the W* macros are POSIX, not C++
#include <sys/types.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <fstream>
#include <string>
#include <thread>

namespace torus {
namespace {

using std::chrono::milliseconds;

test::ChildOptions torus_with(test::Output output, bool new_session = false) {
    test::ChildOptions options;
    options.argv = {TORUS_BINARY};
    options.output = output;
    options.new_session = new_session;
    return options;
}

// Processor time the child has used so far, from /proc, in clock ticks.
long cpu_ticks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    for (int k = 1; k <= 13 && stat >> field; ++k) {
    }
    long user = 0;
    long system = 0;
    stat >> user >> system;
    return user + system;
}

// Waits up to the span for the child to end; true if it did.
bool ends_within(test::Child& child, milliseconds span) {
    const auto deadline = std::chrono::steady_clock::now() + span;
    while (test::running(child)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}

TEST(Hostile, FailingOutputIsIgnoredAndTheLoopKeepsItsPace) {
    for (const test::Output output : {test::Output::dev_full, test::Output::closed}) {
        test::Child child = test::start(torus_with(output));
        std::this_thread::sleep_for(milliseconds(3500));
        EXPECT_TRUE(test::running(child)) << static_cast<int>(output);
        // Three and a half seconds of a frame a second: a fraction of a second of work,
        // nowhere near a loop spinning on failed writes.
        EXPECT_LT(cpu_ticks(child.pid), sysconf(_SC_CLK_TCK) / 2) << static_cast<int>(output);
        const std::string errors = test::read_for(child.err, milliseconds(10));
        test::stop(child, SIGKILL);
        EXPECT_EQ(errors, "") << static_cast<int>(output);
    }
}

TEST(Hostile, WithoutATerminalTheStreamIsUnchanged) {
    // One whole frame with its bell, and the next one begun.
    const std::string expected = test::stream_of(1) + kCursorHome;
    test::Child child = test::start(torus_with(test::Output::pipe, true));
    const std::string stream = test::read_until(
        child.out, [&](const std::string& data) { return data.size() >= expected.size(); },
        std::chrono::seconds(10));
    const std::string errors = test::read_for(child.err, milliseconds(10));
    test::stop(child, SIGKILL);

    EXPECT_EQ(stream.substr(0, expected.size()), expected);
    EXPECT_EQ(errors, "");
}

TEST(Hostile, EndsByBrokenPipeWhenItsReaderGoesAway) {
    test::Child child = test::start(torus_with(test::Output::pipe));
    const std::string first = test::read_for(child.out, milliseconds(300));
    ASSERT_FALSE(first.empty());
    close(child.out);
    child.out = -1;
    ASSERT_TRUE(ends_within(child, milliseconds(2500))) << "still running two frames later";
    EXPECT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGPIPE);
    EXPECT_EQ(test::read_for(child.err, milliseconds(10)), "");
    test::stop(child, SIGKILL);
}

TEST(Hostile, InterruptAndTerminateEndItAtOnceEvenInThePause) {
    // Erase, cursor home and frame text: everything before the pause.
    constexpr std::size_t kFirstFrame = test::kStreamStart + test::kFrameOutput - 1;
    for (const int signal : {SIGINT, SIGTERM}) {
        test::Child child = test::start(torus_with(test::Output::pipe));
        // The first frame is out: its one-second pause has just begun.
        const std::string first = test::read_until(
            child.out, [](const std::string& data) { return data.size() >= kFirstFrame; },
            std::chrono::seconds(10));
        ASSERT_EQ(first.size(), kFirstFrame) << signal;
        kill(child.pid, signal);
        EXPECT_TRUE(ends_within(child, milliseconds(400))) << signal;
        EXPECT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == signal) << signal;
        EXPECT_EQ(test::read_for(child.err, milliseconds(10)), "") << signal;
        test::stop(child, SIGKILL);
    }
}

}  // namespace
}  // namespace torus
