// Runs the animation loop with no pause and prints a digest of its output stream for every
// hundred frames, so that builds for other compilers, flags and platforms can be compared
// frame range by frame range. Usage: torus_stream_digest [frames [kernel]], where kernel
// (portable, avx2 or avx512) forces that rasteriser instead of the widest one.
#include "animation.hpp"
#include "digest_console.hpp"
#include "dispatch.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The instruction set whose kernel has this name, or nullptr where none has.
const torus::InstructionSet* kernel_named(const char* name) {
    for (const torus::InstructionSet& set : torus::kInstructionSets) {
        if (std::strcmp(torus::name_of(set), name) == 0) {
            return &set;
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 13100;
    torus::test::DigestConsole console;
    torus::Animation animation;
    torus::prepare(animation);
    if (argc > 2) {
        const torus::InstructionSet* const named = kernel_named(argv[2]);
        if (named == nullptr) {
            std::printf("no kernel is named %s\n", argv[2]);
            return 1;
        }
        if (!torus::can_run(*named)) {
            std::printf("this processor cannot run the %s kernel\n", argv[2]);
            return 1;
        }
        animation.rasterise = torus::rasteriser_for(*named);
    }
    torus::begin(console, animation);
    for (std::uint64_t played = 0; played < frames; ++played) {
        torus::play_frame(console, animation);
    }
    torus::finish(console, animation);
    return 0;
}
