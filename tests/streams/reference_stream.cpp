// The stream as the program is defined to write it (stream_by_definition.hpp), byte for byte
// on standard output, with no pause: what the pictures of the program in the README are
// checked against. Usage: torus_reference_stream frames.
#include "stream_by_definition.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Standard output, through stdio's buffer.
struct StandardOutput {
    static void add(char byte) { std::putchar(static_cast<unsigned char>(byte)); }
    static void write(const char* bytes, std::size_t count) {
        std::fwrite(bytes, 1, count, stdout);
    }
    static void pause(int /*milliseconds*/) {}
};

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    StandardOutput console;
    torus::test::play_by_definition(console, frames);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
