// How GoogleTest names a kernel in a test's parameters: by its instruction set's name.
#pragma once

#include "dispatch.hpp"

#include <ostream>

namespace torus {

// Prints the kernel's name rather than its bytes.
inline void PrintTo(InstructionSet set, std::ostream* out) {
    *out << name_of(set);
}

}  // namespace torus
