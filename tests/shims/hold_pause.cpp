// Loaded into the program under test (LD_PRELOAD): every pause lasts ten minutes, so that a
// test that signals the program once a frame is out finds it in the pause however busy the
// machine. The program itself reads nothing of this.
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <ctime>

namespace {

// Sleeps ten minutes, or until a signal ends the sleep; -1 with errno set when it does.
int hold(timespec* remaining) {
    const timespec ten_minutes{600, 0};
    return static_cast<int>(
        syscall(SYS_clock_nanosleep, CLOCK_MONOTONIC, 0, &ten_minutes, remaining));
}

}  // namespace

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name): glibc's names are reserved
extern "C" int nanosleep(const timespec* /*request*/, timespec* remaining) {
    return hold(remaining);
}

extern "C" int clock_nanosleep(clockid_t /*clock*/, int /*flags*/, const timespec* /*request*/,
                               timespec* remaining) {
    return hold(remaining) == 0 ? 0 : errno;
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
