// The built program in surroundings that go wrong: output that fails or goes away, no
// terminal, signals. None of them may put anything on standard error.
#include "child_process.hpp"
#include "recording_console.hpp"

#include <gtest/gtest.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill and its signals are POSIX, not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): the W* macros are POSIX, not C++
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

namespace torus {
namespace {

// The program, with the given standard output and preloaded library (or none).
test::ChildOptions torus_with(test::Output output, const char* preload = nullptr) {
    test::ChildOptions options;
    options.argv = {TORUS_BINARY};
    options.output = output;
    if (preload != nullptr) {
        // A sanitizer's runtime wants to be loaded first; the preloads do without it.
        const char* asan = std::getenv("ASAN_OPTIONS");
        options.environment = {std::string("LD_PRELOAD=") + preload,
                               std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                                   ":verify_asan_link_order=0"};
    }
    return options;
}

TEST(Hostile, FailingOutputIsIgnoredAndEveryFrameStillHasItsPause) {
    // Every pause returns at once, and the process ends at its 300th: frames as fast as the
    // machine draws them.
    constexpr int kFrames = 300;
    for (const test::Output output : {test::Output::dev_full, test::Output::closed}) {
        test::ChildOptions options = torus_with(output, TORUS_SKIP_PAUSE);
        options.environment.push_back("TORUS_BENCH_FRAMES=" + std::to_string(kFrames));
        test::Child child = test::start(options);
        ASSERT_EQ(child.failure, "");
        const bool ended = test::ends_within(child, test::kHangLimit);
        test::stop(child, SIGKILL);

        EXPECT_TRUE(ended) << "no 300th pause: a failed write holds up the loop";
        EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0)
            << "not ended by its 300th pause: status " << child.status;
        // A frame's work is a fraction of a millisecond; a few milliseconds of processor time
        // a frame, start included, is a bound for a slow machine that still catches a loop
        // that spins on failed writes.
        EXPECT_LT(child.processor / kFrames, std::chrono::milliseconds(5))
            << child.processor.count() << " us for " << kFrames << " frames";
        EXPECT_EQ(child.errors, "") << static_cast<int>(output);
    }
}

TEST(Hostile, EndsByBrokenPipeWhenItsReaderGoesAway) {
    test::Child child = test::start(torus_with(test::Output::pipe));
    ASSERT_EQ(child.failure, "");
    const std::string first = test::read_until(
        child.out, [](const std::string& data) { return !data.empty(); }, test::kHangLimit);
    ASSERT_FALSE(first.empty());
    close(child.out);
    child.out = -1;
    // Its next write, a second later, meets no reader.
    ASSERT_TRUE(test::ends_within(child, test::kHangLimit)) << "still running with no reader";
    EXPECT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGPIPE);
    test::stop(child, SIGKILL);
    EXPECT_EQ(child.errors, "");
}

TEST(Hostile, InterruptAndTerminateEndItAtOnceEvenInThePause) {
    // Erase, cursor home and frame text: everything before the pause, which here lasts ten
    // minutes. Ending well before that is ending in the pause.
    for (const int signal : {SIGINT, SIGTERM}) {
        test::Child child = test::start(torus_with(test::Output::pipe, TORUS_HOLD_PAUSE));
        ASSERT_EQ(child.failure, "");
        const std::string first = test::read_until(
            child.out, [](const std::string& data) { return data.size() >= test::kFirstWrite; },
            test::kHangLimit);
        ASSERT_EQ(first.size(), test::kFirstWrite) << signal;
        kill(child.pid, signal);
        EXPECT_TRUE(test::ends_within(child, test::kHangLimit)) << signal;
        EXPECT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == signal) << signal;
        test::stop(child, SIGKILL);
        EXPECT_EQ(child.errors, "") << signal;
    }
}

}  // namespace
}  // namespace torus
