// Runs the calculation a fixed number of times on two given texts, for profilers that count
// per run rather than per second (valgrind --tool=callgrind, valgrind's heap summary, perf):
//
//   vexa_profile_calculation A B [calls (100000)]

#include "core/MaxValidity.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vexa_profile_calculation A B [calls]\n");
        return 2;
    }
    const long calls = argc > 3 ? std::atol(argv[3]) : 100'000;
    std::size_t characters = 0; // used below so that no call can be optimised away
    for (long i = 0; i < calls; ++i)
        characters += vexa::CalculateMaxValidity(argv[1], argv[2]).text.size();
    std::printf("%ld calls, %zu characters of outcome text\n", calls, characters);
    return 0;
}
