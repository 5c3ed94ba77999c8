// Loaded into a program under measurement (LD_PRELOAD): every pause returns at once, and the
// process ends at the pause of the frame numbered TORUS_BENCH_FRAMES, all its frames
// written. The program itself reads nothing of this.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long pauses_left() {
    const char* frames = std::getenv("TORUS_BENCH_FRAMES");
    return frames != nullptr ? std::strtol(frames, nullptr, 10) : 1;
}

int skip_pause() {
    static long left = pauses_left();
    if (--left <= 0) {
        std::fflush(nullptr);  // what stdio still holds belongs to the frames written
        _exit(0);
    }
    return 0;
}

}  // namespace

extern "C" int nanosleep(const timespec* /*request*/, timespec* /*remaining*/) {
    return skip_pause();
}

extern "C" int clock_nanosleep(clockid_t /*clock*/, int /*flags*/, const timespec* /*request*/,
                               timespec* /*remaining*/) {
    return skip_pause();
}
