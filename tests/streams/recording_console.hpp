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
// The loop's first write: the erase, cursor home and the first frame's text.
inline constexpr std::size_t kFirstWrite = kStreamStart + kFrameOutput - 1;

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

// The stream cut into the writes the loop makes for its first `frames` frames: the erase
// leads the first frame's write and each bell the next frame's; each ends with the frame's
// text. The bell after the last of them is left out.
inline std::vector<std::string> frame_writes(const std::string& stream, int frames) {
    std::vector<std::string> writes;
    std::size_t at = 0;
    for (int f = 0; f < frames; ++f) {
        const std::size_t size = f == 0 ? kFirstWrite : kFrameOutput;
        writes.push_back(stream.substr(at, size));
        at += size;
    }
    return writes;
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
