// A broken invariant in a test build stops the program with where it broke, file:line:
// condition, on standard error: the words a failed test shows, here read from the process
// that met them. A build without assertions has nothing to show, and says so.
#include "dispatch.hpp"
#include "frame.hpp"
#include "frames.hpp"
#include "reference.hpp"
#include "shading.hpp"
#include "sweep.hpp"
#include "test_names.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace torus {
namespace {

// An invariant broken on purpose, and the words that must say where: regular expressions
// for the file and the condition.
struct Broken : test::Named {
    void (*breaks)();
    const char* file;
    const char* condition;
};

// A line number, in the regular expressions of GoogleTest on this system: POSIX's, or its
// own simple ones (on Windows), which have no bracket expressions.
#if defined(GTEST_USES_SIMPLE_RE) && GTEST_USES_SIMPLE_RE
constexpr const char* kLineNumber = "\\d+";
#else
constexpr const char* kLineNumber = "[0-9]+";
#endif

const Broken kBroken[] = {
    {{"KernelGivenAFrameNotCleared"},
     [] {
         const auto tables = std::make_unique<SweepTables>();
         make_tables(*tables);
         Frame frame = test::cleared_frame();
         frame.inverse_depth[kColumns + 1] = 0.25F;
         rasteriser_for(InstructionSet::portable)(0.0F, 0.0F, *tables, frame);
     },
     "render/dispatch\\.cpp",
     "is_clear\\(frame\\)"},
    {{"LuminanceBeyondTheRamp"},
     [] { static_cast<void>(shade(kRampSize)); },
     "render/reference\\.cpp",
     "luminance < kRampSize"},
};

class BrokenInvariant : public testing::TestWithParam<Broken> {};

TEST_P(BrokenInvariant, AbortsSayingWhere) {
#ifndef TORUS_ASSERTIONS
    GTEST_SKIP() << "this build has no assertions (TORUS_ASSERTIONS is off)";
#endif
    const std::string words =
        std::string(GetParam().file) + ":" + kLineNumber + ": " + GetParam().condition;
    EXPECT_DEATH(GetParam().breaks(), words);
}

INSTANTIATE_TEST_SUITE_P(Invariants, BrokenInvariant, testing::ValuesIn(kBroken),
                         test::row_name<Broken>);

}  // namespace
}  // namespace torus
