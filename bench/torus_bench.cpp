// Time per frame: the shipped rasteriser on each path against the step-by-step one, alone
// and inside a whole turn of the animation loop (no pause, output discarded).
#include "animation.hpp"
#include "literal_rasteriser.hpp"

#include <benchmark/benchmark.h>

namespace torus {
namespace {

// Angles of the first frame, of a frame near A = 300 and of the still frames from A = 1024.
constexpr float kAngles[][2] = {{0.0F, 0.0F}, {300.0F, 150.0F}, {1024.0F, 512.0F}};

void literal_adapter(float A, float B, const SweepTables& /*tables*/, Frame& frame) {
    test::rasterise_literally(A, B, frame);
}

// The literal rasteriser for index -1, else the shipped one on that path.
Rasteriser rasteriser_of(std::int64_t which) {
    return which < 0 ? &literal_adapter : rasteriser_for(static_cast<Path>(which));
}

bool runnable(benchmark::State& state, std::int64_t which) {
    if (which >= 0 && !path_supported(static_cast<Path>(which))) {
        state.SkipWithError("this processor lacks the path");
        return false;
    }
    return true;
}

// Writes nowhere; the frame bytes are only folded into a sum the optimiser must keep.
struct DiscardingConsole {
    unsigned sum = 0;
    void set_up() {}
    void text(const char* text) { sum += static_cast<unsigned char>(text[0]); }
    void put(char byte) { sum += static_cast<unsigned char>(byte); }
    void pause(int /*milliseconds*/) {}
    void ring() { sum += 7U; }
};

void BM_Rasterise(benchmark::State& state) {
    const std::int64_t which = state.range(0);
    if (!runnable(state, which)) {
        return;
    }
    const float* angles = kAngles[state.range(1)];
    const Rasteriser rasterise = rasteriser_of(which);
    SweepTables tables;
    make_tables(tables);
    Frame frame;
    for (auto _ : state) {
        clear(frame);
        rasterise(angles[0], angles[1], tables, frame);
        benchmark::DoNotOptimize(frame);
    }
}

void BM_FrameText(benchmark::State& state) {
    Animation animation;
    prepare(animation);
    clear(animation.frame);
    animation.rasterise(0.0F, 0.0F, animation.tables, animation.frame);
    DiscardingConsole console;
    for (auto _ : state) {
        for (int k = 0; k < kTextLength; ++k) {
            console.put(text_byte(animation.frame, k));
        }
        benchmark::DoNotOptimize(console.sum);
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
    for (auto _ : state) {
        play_frame(console, animation);
        benchmark::DoNotOptimize(console.sum);
    }
}

// Paths: -1 literal, 0 portable, 1 AVX2, 2 AVX-512.
BENCHMARK(BM_Rasterise)->ArgsProduct({{-1, 0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoopTurn)->DenseRange(-1, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torus

BENCHMARK_MAIN();
