// A console that keeps everything the loop does to it, and never really waits.
#pragma once

#include "animation.hpp"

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
    std::vector<Pause> pauses;
    std::vector<std::size_t> set_ups;  // bytes written before each set-up

    void set_up() { set_ups.push_back(bytes.size()); }
    void text(const char* text) { bytes += text; }
    void put(char byte) { bytes.push_back(byte); }
    void pause(int milliseconds) { pauses.push_back({bytes.size(), milliseconds}); }
    void ring() { bytes.push_back('\a'); }
};

// The stream the loop writes for the given number of frames.
inline std::string stream_of(int frames) {
    RecordingConsole console;
    animate(console, static_cast<std::uint64_t>(frames));
    return console.bytes;
}

// Keeps only the bytes of the frame being written and the pauses asked for.
struct LastFrameConsole {
    std::string frame;
    long pauses = 0;

    void set_up() {}
    void text(const char* text) {
        if (std::string(text) == "\x1b[H") {
            frame.clear();
        }
        frame += text;
    }
    void put(char byte) { frame.push_back(byte); }
    void pause(int /*milliseconds*/) { ++pauses; }
    void ring() { frame.push_back('\a'); }
};

}  // namespace torus::test
