// The stream as the program is defined to write it (stream_by_definition.hpp), digested as
// torus_stream_digest digests the loop's. Usage: torus_reference_digest [frames].
#include "digest_console.hpp"
#include "stream_by_definition.hpp"

#include <cstdint>
#include <cstdlib>

int main(int argc, char** argv) {
    const std::uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 13100;
    torus::test::DigestConsole console;
    torus::test::play_by_definition(console, frames);
    return 0;
}
