// Runs the animation loop with no pause and prints a digest of its output stream for every
// hundred frames, so that builds for other compilers, flags and platforms can be compared
// frame range by frame range. Usage: torus_stream_digest [frames [path]], where path 0, 1
// or 2 forces the portable, AVX2 or AVX-512 rasteriser instead of the widest one.
#include "animation.hpp"
#include "digest_console.hpp"
#include "dispatch.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const std::uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 13100;
    torus::test::DigestConsole console;
    torus::Animation animation;
    torus::prepare(animation);
    if (argc > 2) {
        const auto path = static_cast<torus::InstructionSet>(std::strtoul(argv[2], nullptr, 10));
        if (!torus::can_run(path)) {
            std::printf("this processor cannot run the %s kernel\n", torus::name_of(path));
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
