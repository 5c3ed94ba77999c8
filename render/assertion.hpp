// Invariants the code relies on, checked in the builds that run the tests. Those builds are
// configured with TORUS_ASSERTIONS on (the presets with tests turn it on), and there a false
// condition stops the program at once: a trap, with nothing written anywhere. Elsewhere, as in
// the shipped program, TORUS_ASSERT compiles to nothing and never evaluates its condition.
#pragma once

#ifdef TORUS_ASSERTIONS
#define TORUS_ASSERT(condition) ((condition) ? static_cast<void>(0) : __builtin_trap())
#else
#define TORUS_ASSERT(condition) static_cast<void>(sizeof(condition))
#endif
