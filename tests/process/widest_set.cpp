// Prints the name of the instruction set whose kernel the dispatch picks on the processor it
// runs on, as the program picks it at start: the levels test runs it on each level of x86-64.
#include "dispatch.hpp"

#include <cstdio>

int main() {
    std::puts(torus::name_of(torus::widest_instruction_set()));
    return 0;
}
