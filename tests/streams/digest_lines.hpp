// A program's whole output stream digested as torus_stream_digest digests the loop's, and the
// digest lines the pinned stream file holds: so that a program run as a process can be held
// to the pinned digests line by line.
#pragma once

#include "digest_console.hpp"
#include "recording_console.hpp"

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace torus::test {

// The digest lines of the stream, one for every hundred frames, as torus_stream_digest
// prints them: the loop pauses after each frame's text, and its bell goes out with the next.
inline std::vector<std::string> digest_lines(const std::string& stream) {
    DigestConsole console;
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (unsigned long long frame = 1; at < stream.size(); ++frame) {
        const std::size_t paused_at = kStreamStart + frame * kFrameOutput - 1;
        if (paused_at > stream.size()) {
            break;
        }
        console.write(&stream[at], paused_at - at);
        at = paused_at;
        if (frame % kFramesPerLine == 0) {
            char line[64];
            std::snprintf(line, sizeof line, "frames %llu-%llu %016llx", frame - kFramesPerLine + 1,
                          frame, console.digest);
            lines.emplace_back(line);
        }
    }
    return lines;
}

// The first `count` digest lines the stream file at `path` pins (fewer where it holds fewer).
inline std::vector<std::string> pinned_lines(const char* path, std::size_t count) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; lines.size() < count && std::getline(file, line);) {
        if (line.starts_with("frames ")) {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace torus::test
