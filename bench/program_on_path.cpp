// The shipped program with its rasteriser fixed to one path: torus_on_path 0, 1 or 2 runs
// the portable, AVX2 or AVX-512 kernel on the real console, for the process benchmark.
#include "animation.hpp"
#include "dispatch.hpp"
#include "terminal.hpp"

#include <cstdlib>

int main(int argc, char** argv) {
    const auto path = static_cast<torus::InstructionSet>(
        argc > 1 ? static_cast<int>(std::strtol(argv[1], nullptr, 10)) : 0);
    if (!torus::can_run(path)) {
        return 1;
    }
    torus::Terminal terminal;
    torus::Animation animation;
    torus::prepare(animation);
    animation.rasterise = torus::rasteriser_for(path);
    torus::begin(terminal, animation);
    for (;;) {
        torus::play_frame(terminal, animation);
    }
}
