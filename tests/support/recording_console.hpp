// A console that keeps everything the loop does to it, and never really waits.
#pragma once

#include "animation.hpp"
#include "output.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace torus::test {

// The stream's layout: the erase once, then per frame cursor home, frame text and bell.
inline constexpr std::size_t kStreamStart = sizeof kEraseDisplay - 1;
inline constexpr std::size_t kFrameOutput = sizeof kCursorHome - 1 + kTextLength + 1;

struct Pause {
    std::size_t at;  // bytes written before it
    int milliseconds;
};

struct RecordingConsole {
    std::string bytes;
    std::vector<std::size_t> writes;  // size of each write, in order
    std::vector<Pause> pauses;
    std::vector<std::size_t> set_ups;  // bytes written before each set-up

    void set_up() { set_ups.push_back(bytes.size()); }
    void write(const char* data, std::size_t count) {
        bytes.append(data, count);
        writes.push_back(count);
    }
    void pause(int milliseconds) { pauses.push_back({bytes.size(), milliseconds}); }
};

// The stream the loop writes for the given number of frames.
inline std::string stream_of(int frames) {
    RecordingConsole console;
    animate(console, static_cast<std::uint64_t>(frames));
    return console.bytes;
}

// Keeps only the last write, and counts the pauses asked for.
struct LastWriteConsole {
    std::string last;
    long pauses = 0;

    void set_up() {}
    void write(const char* data, std::size_t count) { last.assign(data, count); }
    void pause(int /*milliseconds*/) { ++pauses; }
};

}  // namespace torus::test
