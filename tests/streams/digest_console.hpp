// The stream digest: FNV-1a over every byte written, printed for every hundred frames, so
// that streams from other compilers, flags, platforms and from the reference can be compared
// frame range by frame range.
#pragma once

#include <cstddef>
#include <cstdio>

namespace torus::test {

inline constexpr unsigned long long kFramesPerLine = 100;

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

}  // namespace torus::test
