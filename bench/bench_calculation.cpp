// Time per call of the whole calculation, from the two field texts to the outcome.

#include "core/MaxValidity.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void calculate(benchmark::State& state, const std::string& a, const std::string& b) {
    for (auto _ : state) {
        auto outcome = vexa::CalculateMaxValidity(a, b);
        // DoNotOptimize keeps the compiler from discarding the unused outcome, so every iteration
        // really runs the calculation.
        benchmark::DoNotOptimize(outcome);
    }
}

// Thirty and three hundred repeated digits after the point show how the cost grows with the length
// of the texts.
const std::string digits30 = "." + std::string(30, '7');
const std::string digits300 = "." + std::string(300, '3');

} // namespace

// Each capture registers one case under its name, with the two field texts it passes to calculate.
BENCHMARK_CAPTURE(calculate, typical, std::string(".86"), std::string(".40"));
BENCHMARK_CAPTURE(calculate, four_digits_each, std::string(".9999"), std::string(".0001"));
BENCHMARK_CAPTURE(calculate, tie, std::string(".0353"), std::string(".8825"));
BENCHMARK_CAPTURE(calculate, rejection_a_empty, std::string(""), std::string(".40"));
BENCHMARK_CAPTURE(calculate, rejection_b_is_one, std::string(".86"), std::string("1"));
BENCHMARK_CAPTURE(calculate, long_30_digits, digits30, digits30);
BENCHMARK_CAPTURE(calculate, long_300_digits, digits300, digits300);

BENCHMARK_MAIN();
