// Prints the generated program of each seed given on the command line, for looking at one
// that a test names.

#include <cstdint>
#include <iostream>
#include <string>

#include "subset_gen.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::cout << cullsrc::gen::subset_program(static_cast<std::uint32_t>(std::stoul(argv[i])));
    }
    return 0;
}
