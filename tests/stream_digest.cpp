// Runs the animation loop with no pause and prints a digest of its output stream for every
// hundred frames, so that builds for other compilers, flags and platforms can be compared
// frame range by frame range. Usage: torus_stream_digest [frames]
#include "animation.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint64_t kFramesPerLine = 100;

// FNV-1a over every byte the loop writes; a line out at every hundredth bell.
struct DigestConsole {
    std::uint64_t digest = 14695981039346656037ULL;
    std::uint64_t frames = 0;

    void add(char byte) {
        digest = (digest ^ static_cast<unsigned char>(byte)) * 1099511628211ULL;
    }
    void set_up() {}
    void text(const char* text) {
        for (; *text != '\0'; ++text) {
            add(*text);
        }
    }
    void put(char byte) { add(byte); }
    void pause(int /*milliseconds*/) {}
    void ring() {
        add('\a');
        if (++frames % kFramesPerLine == 0) {
            std::printf("frames %llu-%llu %016llx\n", static_cast<unsigned long long>(frames - kFramesPerLine + 1),
                        static_cast<unsigned long long>(frames), static_cast<unsigned long long>(digest));
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 13100;
    DigestConsole console;
    torus::animate(console, frames);
    return 0;
}
