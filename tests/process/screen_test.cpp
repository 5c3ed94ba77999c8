// The program on a real terminal screen: tmux runs it in an 80 x 24 window, and what tmux
// shows must be one of the frames the program can have written by then, in light green on
// black, with the bell rung.
#include "animation.hpp"
#include "child_process.hpp"
#include "frame.hpp"
#include "recording_console.hpp"

#include <gtest/gtest.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill and its signals are POSIX, not C++
#include <unistd.h>
#include <algorithm>
#include <cctype>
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
    // The longest a tmux command's output is waited for.
    static constexpr std::chrono::seconds kCommandLimit{30};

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
        EXPECT_EQ(child.failure, "");
        std::string out = test::read_for(child.out, kCommandLimit);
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

// The 22 grid rows of each of the first `count` frames, as a screen shows them.
std::vector<std::vector<std::string>> first_frames(int count) {
    std::vector<std::vector<std::string>> frames;
    for (const std::string& write : test::frame_writes(test::stream_of(count), count)) {
        const std::string text = write.substr(write.size() - kTextLength);
        std::vector<std::string> rows;
        for (const std::string& line : lines_of(text.substr(1))) {
            rows.push_back(without_trailing_spaces(line));
        }
        frames.push_back(rows);
    }
    return frames;
}

// A cell's colours by their SGR numbers: 39 and 49 are the defaults, 30 to 37 and 90 to 97
// the sixteen text colours, 40 to 47 and 100 to 107 the backgrounds; -1 one of any other.
struct Colours {
    int text = 39;
    int background = 49;
    bool operator==(const Colours&) const = default;
};

// The colour an extended SGR colour (38 or 48, then 5 and an index) names among the sixteen,
// and the parameters it takes; an extended colour outside them, or given as red, green and
// blue, is -1.
int extended_colour(const std::vector<int>& parameters, std::size_t& k, int base) {
    if (k + 2 < parameters.size() && parameters[k + 1] == 5) {
        const int index = parameters[k + 2];
        k += 2;
        if (index < 8) {
            return base + index;  // the eight colours
        }
        if (index < 16) {
            return base + 60 + index - 8;  // their bright forms
        }
        return -1;
    }
    k += 4;  // 2; red; green; blue
    return -1;
}

// The colours once one SGR sequence's parameters are applied to them, left to right.
Colours after_sgr(Colours colours, const std::vector<int>& parameters) {
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        const int p = parameters[k];
        if (p == 0) {
            colours = {};
        } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97) || p == 39) {
            colours.text = p;
        } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107) || p == 49) {
            colours.background = p;
        } else if (p == 38) {
            colours.text = extended_colour(parameters, k, 30);
        } else if (p == 48) {
            colours.background = extended_colour(parameters, k, 40);
        }
    }
    return colours;
}

// The colours of every cell that a capture with escape sequences shows, line by line, as a
// terminal that replays it would draw them: SGR state runs on across lines, and only SGR
// sequences (ending in 'm') change it.
std::vector<std::vector<Colours>> cell_colours(const std::string& capture) {
    std::vector<std::vector<Colours>> lines(1);
    Colours colours;
    for (std::size_t k = 0; k < capture.size(); ++k) {
        if (capture[k] == '\n') {
            lines.emplace_back();
        } else if (capture[k] == '\x1b' && k + 1 < capture.size() && capture[k + 1] == '[') {
            std::vector<int> parameters(1, 0);
            for (k += 2; k < capture.size() && (std::isdigit(capture[k]) || capture[k] == ';');
                 ++k) {
                if (capture[k] == ';') {
                    parameters.push_back(0);
                } else {
                    parameters.back() = parameters.back() * 10 + (capture[k] - '0');
                }
            }
            if (k < capture.size() && capture[k] == 'm') {
                colours = after_sgr(colours, parameters);
            }
        } else {
            lines.back().push_back(colours);
        }
    }
    return lines;
}

TEST_F(TmuxScreen, ShowsAFrameInLightGreenOnBlackAndRingsTheBell) {
    // The program pauses a second after each frame, so by a time t after it was started it
    // can have written no more than 1 + t / 1 s frames. A screen is held to those it can
    // have written by the end of its capture: every frame up to the hang limit and the two
    // commands of the last look are at hand.
    const auto started = std::chrono::steady_clock::now();
    run_tmux({"new-session", "-d", "-s", "torus", "-x", "80", "-y", "24", TORUS_BINARY});
    const auto frame_period = std::chrono::milliseconds(kPauseMilliseconds);
    const std::vector<std::vector<std::string>> frames =
        first_frames(static_cast<int>((test::kHangLimit + 2 * kCommandLimit) / frame_period) + 2);

    // Looks at the screen until a frame the program can have written is on it and the bell
    // has rung, as long as a loaded machine may take.
    std::vector<std::string> screen;
    std::string bell;
    bool matched = false;
    std::size_t can_have_written = 0;
    const auto deadline = started + test::kHangLimit;
    while (!(matched && bell == "1\n") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        screen = lines_of(tmux({"capture-pane", "-p", "-t", "torus"}));
        bell = tmux({"display-message", "-p", "-t", "torus", "#{window_bell_flag}"});
        const auto elapsed = std::chrono::steady_clock::now() - started;
        can_have_written =
            std::min(frames.size(), 1 + static_cast<std::size_t>(elapsed / frame_period));
        if (screen.size() == 24) {
            const std::vector<std::string> shown(screen.begin() + 1, screen.begin() + 23);
            matched = false;
            for (std::size_t frame = 0; frame < can_have_written; ++frame) {
                matched = matched || shown == frames[frame];
            }
        }
    }
    const std::vector<std::vector<Colours>> cells =
        cell_colours(tmux({"capture-pane", "-p", "-e", "-t", "torus"}));

    ASSERT_EQ(screen.size(), 24U);
    EXPECT_EQ(screen[0], "");
    EXPECT_EQ(screen[23], "");
    EXPECT_TRUE(matched) << "lines 2 to 23 are none of the " << can_have_written
                         << " frames the program can have written by then";
    EXPECT_EQ(bell, "1\n") << "no bell";

    // The colours are set once before the frame and never changed: every cell drawn from
    // line 2 on is bright green (92) on black (40).
    ASSERT_GE(cells.size(), 23U);
    std::size_t drawn = 0;
    std::size_t wrong = 0;
    std::string first_wrong;
    for (std::size_t line = 1; line < 23; ++line) {
        for (std::size_t column = 0; column < cells[line].size(); ++column) {
            const Colours& cell = cells[line][column];
            ++drawn;
            if (cell != Colours{92, 40} && wrong++ == 0) {
                first_wrong = "line " + std::to_string(line + 1) + ", column " +
                              std::to_string(column + 1) + ": " + std::to_string(cell.text) +
                              " on " + std::to_string(cell.background);
            }
        }
    }
    EXPECT_GT(drawn, 0U);
    EXPECT_EQ(wrong, 0U) << "cells in other colours, the first at " << first_wrong;
}

}  // namespace
}  // namespace torus
