// Invariants the code relies on, checked in the builds that run the tests. Those builds are
// configured with TORUS_ASSERTIONS on (the presets with tests turn it on), and there a false
// condition writes where it failed, "file:line: condition", to standard error and aborts.
// Elsewhere, as in the shipped program, TORUS_ASSERT compiles to nothing, never evaluates its
// condition and brings in nothing: the program writes nothing but its frames.
//
// A macro alone, calling only the C library: no inline function of its own, which a kernel
// compiled for a wider instruction set would emit as a copy that other callers may bind to.
#pragma once

#ifdef TORUS_ASSERTIONS
#include <cstdio>
#include <cstdlib>
#define TORUS_ASSERT(condition)                                                               \
    ((condition) ? static_cast<void>(0)                                                       \
                 : (static_cast<void>(                                                        \
                        std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition)), \
                    std::abort()))
#else
#define TORUS_ASSERT(condition) static_cast<void>(sizeof(condition))
#endif
