// Time per frame: each kernel against the reference rasteriser, alone
// and inside a whole turn of the animation loop (no pause, output discarded).
#include "animation.hpp"
#include "dispatch.hpp"
#include "frame.hpp"
#include "reference.hpp"
#include "rotation.hpp"
#include "sweep.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>

namespace torus {
namespace {

// Every 200th frame of a run, from the first to the still frames at A = 1024: how much of
// the torus falls in the window, and on how few cells, changes with the angles.
constexpr int kSampledFrames = 66;
constexpr int kFrameSpacing = 200;

struct AngleSet {
    float A[kSampledFrames];
    float B[kSampledFrames];
};

AngleSet sampled_angles() {
    AngleSet set{};
    float A = 0.0F;
    float B = 0.0F;
    for (int f = 0; f < kSampledFrames; ++f) {
        set.A[f] = A;
        set.B[f] = B;
        add_increments(A, B, kFrameSpacing * kTextLength);
    }
    return set;
}

void reference_adapter(float A, float B, const SweepTables& /*tables*/, Frame& frame) {
    rasterise_reference(A, B, frame);
}

// The reference rasteriser for index -1, else the kernel for that instruction set.
Rasteriser rasteriser_of(std::int64_t which) {
    return which < 0 ? &reference_adapter : rasteriser_for(static_cast<InstructionSet>(which));
}

bool runnable(benchmark::State& state, std::int64_t which) {
    if (which >= 0 && !can_run(static_cast<InstructionSet>(which))) {
        state.SkipWithError("this processor lacks the instruction set");
        return false;
    }
    return true;
}

// Writes nowhere; each write's size and last byte are kept where the optimiser must keep them.
struct DiscardingConsole {
    std::size_t sum = 0;
    void set_up() {}
    void write(const char* bytes, std::size_t count) {
        sum += count + static_cast<unsigned char>(bytes[count - 1]);
    }
    void pause(int /*milliseconds*/) {}
};

void BM_Rasterise(benchmark::State& state) {
    const std::int64_t which = state.range(0);
    if (!runnable(state, which)) {
        return;
    }
    const AngleSet angles = sampled_angles();
    const Rasteriser rasterise = rasteriser_of(which);
    SweepTables tables;
    make_tables(tables);
    Frame frame;
    int f = 0;
    while (state.KeepRunning()) {
        clear(frame);
        rasterise(angles.A[f], angles.B[f], tables, frame);
        benchmark::DoNotOptimize(frame);
        f = f + 1 == kSampledFrames ? 0 : f + 1;
    }
}

void BM_Clear(benchmark::State& state) {
    Frame frame;
    while (state.KeepRunning()) {
        clear(frame);
        benchmark::DoNotOptimize(frame);
    }
}

void BM_FrameText(benchmark::State& state) {
    Animation animation;
    prepare(animation);
    clear(animation.frame);
    animation.rasterise(0.0F, 0.0F, animation.tables, animation.frame);
    while (state.KeepRunning()) {
        write_text(animation.frame, animation.output);
        benchmark::DoNotOptimize(animation.output);
    }
}

void BM_LoopTurn(benchmark::State& state) {
    const std::int64_t which = state.range(0);
    if (!runnable(state, which)) {
        return;
    }
    Animation animation;
    prepare(animation);
    animation.rasterise = rasteriser_of(which);
    DiscardingConsole console;
    while (state.KeepRunning()) {
        play_frame(console, animation);
        benchmark::DoNotOptimize(console.sum);
    }
}

// Rasterisers: -1 reference, 0 portable, 1 AVX2, 2 AVX-512.
BENCHMARK(BM_Rasterise)->DenseRange(-1, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Clear)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FrameText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoopTurn)->DenseRange(-1, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torus

// Google Benchmark's own main, with a note in the report where the invariants' checks of the
// test builds are compiled in: their timings are not the shipped program's.
int main(int argc, char** argv) {
#ifdef TORUS_ASSERTIONS
    benchmark::AddCustomContext("torus_assertions", "on: the timings include the checks");
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
