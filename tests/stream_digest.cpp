// Runs the animation loop with no pause and prints a digest of its output stream for every
// hundred frames, so that builds for other compilers, flags and platforms can be compared
// frame range by frame range. Usage: torus_stream_digest [frames [path]], where path 0, 1
// or 2 forces the portable, AVX2 or AVX-512 rasteriser instead of the widest one.
#include "animation.hpp"
#include "torus.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned long long kFramesPerLine = 100;

// FNV-1a over every byte the loop writes; a line out at every hundredth pause.
struct DigestConsole {
    unsigned long long digest = 14695981039346656037ULL;
    unsigned long long frames = 0;

    void add(char byte) { digest = (digest ^ static_cast<unsigned char>(byte)) * 1099511628211ULL; }
    void set_up() {}
    void write(const char* bytes, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            add(bytes[k]);
        }
    }
    void pause(int /*milliseconds*/) {
        if (++frames % kFramesPerLine == 0) {
            std::printf("frames %llu-%llu %016llx\n", frames - kFramesPerLine + 1, frames, digest);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 13100;
    DigestConsole console;
    torus::Animation animation;
    torus::prepare(animation);
    if (argc > 2) {
        const auto path = static_cast<torus::InstructionSet>(std::strtoul(argv[2], nullptr, 10));
        if (!torus::can_run(path)) {
            std::printf("this processor cannot run path %s\n", argv[2]);
            return 1;
        }
        animation.rasterise = torus::rasteriser_for(path);
    }
    torus::begin(console, animation);
    for (std::uint64_t played = 0; played < frames; ++played) {
        torus::play_frame(console, animation);
    }
    torus::finish(console, animation);
    return 0;
}
