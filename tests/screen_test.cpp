// The program on a real terminal screen: tmux runs it in an 80 x 24 window, and what tmux
// shows must be one of the first frames, in light green on black, with the bell rung.
#include "animation.hpp"
#include "child_process.hpp"
#include "frame.hpp"
#include "recording_console.hpp"

#include <gtest/gtest.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): SIGKILL is POSIX, not C++
#include <unistd.h>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace torus {
namespace {

// Runs tmux on a socket of the test's own, so no other tmux server is ever touched.
class TmuxScreen : public testing::Test {
  protected:
    void SetUp() override {
        if (std::string(TORUS_TMUX).empty()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        socket_ = testing::TempDir() + "torus-screen-" + std::to_string(getpid());
    }
    void TearDown() override {
        if (!socket_.empty()) {
            run_tmux({"kill-server"});
        }
    }

    void run_tmux(std::vector<std::string> command) const { (void)tmux(std::move(command)); }

    // What tmux writes to its standard output for the command.
    [[nodiscard]] std::string tmux(std::vector<std::string> command) const {
        command.insert(command.begin(), {TORUS_TMUX, "-S", socket_, "-f", "/dev/null"});
        test::ChildOptions options;
        options.argv = std::move(command);
        test::Child child = test::start(options);
        std::string out = test::read_for(child.out, std::chrono::seconds(10));
        test::stop(child, SIGKILL);
        return out;
    }

    std::string socket_;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

std::string without_trailing_spaces(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// The 22 grid rows of each of the first frames, as a screen shows them.
std::vector<std::vector<std::string>> first_frames(int count) {
    const std::string stream = test::stream_of(count);
    std::vector<std::vector<std::string>> frames;
    for (int f = 0; f < count; ++f) {
        const std::size_t start =
            test::kStreamStart + static_cast<std::size_t>(f) * test::kFrameOutput;
        const std::string text = stream.substr(start + sizeof kCursorHome - 1, kTextLength);
        std::vector<std::string> rows;
        for (const std::string& line : lines_of(text.substr(1))) {
            rows.push_back(without_trailing_spaces(line));
        }
        frames.push_back(rows);
    }
    return frames;
}

TEST_F(TmuxScreen, ShowsAFrameInLightGreenOnBlackAndRingsTheBell) {
    run_tmux({"new-session", "-d", "-s", "torus", "-x", "80", "-y", "24", TORUS_BINARY});
    const std::vector<std::vector<std::string>> frames = first_frames(15);

    // After two and a half seconds the first frame and its bell are out; a busy machine
    // gets a few seconds more.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    std::vector<std::string> screen;
    std::string bell;
    bool matched = false;
    for (int look = 0; look < 30 && !(matched && bell == "1\n"); ++look) {
        if (look > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        screen = lines_of(tmux({"capture-pane", "-p", "-t", "torus"}));
        bell = tmux({"display-message", "-p", "-t", "torus", "#{window_bell_flag}"});
        if (screen.size() == 24) {
            const std::vector<std::string> shown(screen.begin() + 1, screen.begin() + 23);
            matched = false;
            for (const std::vector<std::string>& frame : frames) {
                matched = matched || shown == frame;
            }
        }
    }
    const std::string coloured = tmux({"capture-pane", "-p", "-e", "-t", "torus"});

    ASSERT_EQ(screen.size(), 24U);
    EXPECT_EQ(screen[0], "");
    EXPECT_EQ(screen[23], "");
    EXPECT_TRUE(matched) << "lines 2 to 23 are none of the first fifteen frames";

    // The colours are set once before the frame and never changed: every cell drawn from
    // line 2 on is bright green on black.
    const std::size_t line2 = coloured.find('\n') + 1;
    EXPECT_EQ(coloured.substr(line2, 10), "\x1b[92m\x1b[40m");
    EXPECT_EQ(coloured.find('\x1b', line2 + 10), std::string::npos);
    EXPECT_EQ(bell, "1\n") << "no bell";
}

}  // namespace
}  // namespace torus
