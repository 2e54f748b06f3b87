// Throughput of the number machinery: nanoseconds per read_number (typical typed values, long
// digit strings, exponents at the clamps, radix forms) and per format_number (a fixed spread of
// bit patterns over the whole single range, and the short values the program shows).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/number.h"

namespace {

// Cycles through the texts, one per iteration, so the reported time is an average over the mix.
// The list must not be empty, since texts[0] is read before any size check.
void read_texts(benchmark::State& state, const std::vector<std::string>& texts) {
  std::size_t i = 0;
  for (auto _ : state) {
    // Keeps the compiler from dropping a call whose result nobody uses.
    benchmark::DoNotOptimize(console::read_number(texts[i]));
    if (++i == texts.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReadTypedValues(benchmark::State& state) {
  read_texts(state, {"4.7", "100", "0.33", "1500", "2.2", "47", "1E-3", "159.19", "680", "12 34"});
}
BENCHMARK(BM_ReadTypedValues);

void BM_ReadLongDigits(benchmark::State& state) {
  read_texts(state,
             {"1797693134862315807937289714053034150799E269", "0.000000000000000000000123456789012345678901",
              "49406564584124654417656879286822137236505980E-367"});
}
BENCHMARK(BM_ReadLongDigits);

// The last three texts sit at the bottom of the double range: the smallest normal value, the
// smallest subnormal and another subnormal.
void BM_ReadExponentsAtTheClamps(benchmark::State& state) {
  read_texts(state, {"1E-99999", "9.99E307", "2.2250738585072014E-308", "4.9E-324", "1.5E-320"});
}
BENCHMARK(BM_ReadExponentsAtTheClamps);

void BM_ReadRadix(benchmark::State& state) {
  read_texts(state, {"&HFFFF", "&O17", "&H7FFFFFFF&", "&H-1"});
}
BENCHMARK(BM_ReadRadix);

void format_values(benchmark::State& state, const std::vector<float>& values) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(console::format_number(values[i]));
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FormatSpreadPatterns(benchmark::State& state) {
  // The standard fixes this generator's output for a given seed, so each run formats the same
  // values.
  std::mt19937 generator(7);
  std::vector<float> values;
  while (values.size() < 4096) {
    const std::uint32_t bits = static_cast<std::uint32_t>(generator());
    // An exponent field of all ones means infinity or NaN, as in 0x7F800000. These are skipped and
    // another pattern is drawn, so the sample is 4096 finite values of either sign.
    if (((bits >> 23) & 0xFF) == 0xFF) continue;
    float value;
    // Copying the bytes reinterprets the bits without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  // The values are ready before the timed loop starts, so generating them costs nothing in the
  // figure.
  format_values(state, values);
}
BENCHMARK(BM_FormatSpreadPatterns);

void BM_FormatShownResults(benchmark::State& state) {
  format_values(state, {159.1f, 0.01f, 123.4f, 1234567.0f, 2.0f / 3.0f, 12345678.0f, 47000.0f, 1.5E-7f});
}
BENCHMARK(BM_FormatShownResults);

}  // namespace

BENCHMARK_MAIN();
