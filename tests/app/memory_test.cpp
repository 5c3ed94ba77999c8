// The loop on the real standard output allocates nothing once its first frame is out, and
// keeps the same resident memory over a run as long as the angles take to come to rest.
#include "animation.hpp"
#include "terminal.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

// Every allocation of the process passes through here, the C library's and C++'s alike.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): glibc's own names
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t nmemb, std::size_t size);
extern "C" void* __libc_realloc(void* ptr, std::size_t size);
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {
std::atomic<long> allocations{0};
}

extern "C" void* malloc(std::size_t size) {
    ++allocations;
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t nmemb, std::size_t size) {
    ++allocations;
    return __libc_calloc(nmemb, size);
}
extern "C" void* realloc(void* ptr, std::size_t size) {
    ++allocations;
    return __libc_realloc(ptr, size);
}

namespace torus {
namespace {

// The real console's output, with no colours to set and no time to wait.
struct UnpausedTerminal {
    Terminal terminal;
    void set_up() {}
    void write(const char* bytes, std::size_t count) { terminal.write(bytes, count); }
    void pause(int /*milliseconds*/) {}
};

long resident_pages() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident;
}

TEST(Memory, NoAllocationAfterTheFirstFrameAndFlatResidentMemory) {
    // The frames go to /dev/null; the test's report comes back to standard output after.
    std::fflush(stdout);
    const int report = dup(STDOUT_FILENO);
    ASSERT_GE(report, 0) << std::strerror(errno);
    const int discard = open("/dev/null", O_WRONLY);
    ASSERT_GE(discard, 0) << std::strerror(errno);
    ASSERT_EQ(dup2(discard, STDOUT_FILENO), STDOUT_FILENO) << std::strerror(errno);
    UnpausedTerminal console;
    Animation animation;
    prepare(animation);
    begin(console, animation);
    play_frame(console, animation);

    // Frames 2 to 200, then on to 13,000; reading /proc allocates, so it stands outside.
    long allocated = -allocations.load();
    for (int frame = 2; frame <= 200; ++frame) {
        play_frame(console, animation);
    }
    allocated += allocations.load();
    const long resident_at_200 = resident_pages();
    allocated -= allocations.load();
    for (int frame = 201; frame <= 13000; ++frame) {
        play_frame(console, animation);
    }
    allocated += allocations.load();
    const long resident_at_13000 = resident_pages();
    std::fflush(stdout);
    const bool restored = dup2(report, STDOUT_FILENO) == STDOUT_FILENO;
    close(report);
    close(discard);
    ASSERT_TRUE(restored) << "standard output not given back: " << std::strerror(errno);

    const long probe = allocations.load();
    const int* volatile block = new int(1);  // volatile: an allocation the compiler may not elide
    delete block;
    ASSERT_GT(allocations.load(), probe) << "the count does not see allocations";
    EXPECT_EQ(allocated, 0);
    EXPECT_EQ(resident_at_13000, resident_at_200);
    RecordProperty("resident_kib_at_200", static_cast<int>(resident_at_200 * 4));
    RecordProperty("resident_kib_at_13000", static_cast<int>(resident_at_13000 * 4));
}

}  // namespace
}  // namespace torus
