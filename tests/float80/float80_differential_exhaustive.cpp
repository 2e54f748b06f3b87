// float80 against the x87 on x86-64, a thousand million generated cases per operation (every float
// for from_float), on all cores. Minutes of CPU, so it is an on-demand test, registered under the
// label "exhaustive" and disabled unless configured with
//   cmake -S . -B build -DSINTOVERDA_EXHAUSTIVE=ON && cmake --build build
//   ctest --test-dir build -L exhaustive --output-on-failure
// or run directly, also for a few operations or fewer cases while working on one:
//   build/tests/float80_differential_exhaustive [--threads N] [--cases N] [--seed N] [operation ...]
// Each difference is printed with its case number and both outcomes in hex; the case is made again
// by make_case(operation, seed, number).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "float80/differential/operands.h"
#include "float80/differential/runner.h"
#include "float80/differential/x87_reference.h"

namespace {

using namespace float80_check;

constexpr std::uint64_t kChunk = 1 << 20;
constexpr std::size_t kShown = 20;

struct Settings {
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::uint64_t cases = 1000000000;
  std::uint64_t seed = kOnDemandSeed;
  std::vector<Op> ops;
};

bool parse(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--threads" || arg == "--cases" || arg == "--seed") && i + 1 < argc) {
      const std::uint64_t n = std::strtoull(argv[++i], nullptr, 0);
      if (arg == "--threads") s.threads = static_cast<unsigned>(std::max<std::uint64_t>(n, 1));
      if (arg == "--cases") s.cases = n;
      if (arg == "--seed") s.seed = n;
      continue;
    }
    const Op* op =
        std::find_if(std::begin(kAllOps), std::end(kAllOps), [&](Op o) { return arg == info(o).name; });
    if (op == std::end(kAllOps)) {
      std::fprintf(stderr, "unknown operation or option: %s\n", arg.c_str());
      return false;
    }
    s.ops.push_back(*op);
  }
  if (s.ops.empty()) s.ops.assign(std::begin(kAllOps), std::end(kAllOps));
  return true;
}

// All cases of one operation, chunks handed out to the threads; from_float takes every float.
Tally run_operation(Op op, const Settings& s) {
  const bool every_float = op == Op::kFromFloat && s.cases >= 1000000000;
  const std::uint64_t total = every_float ? std::uint64_t{1} << 32 : s.cases;
  const std::uint64_t seed = every_float ? kEveryFloat : s.seed;
  std::atomic<std::uint64_t> next{0};
  std::mutex merge;
  Tally all;
  auto work = [&] {
    Tally mine;
    for (;;) {
      const std::uint64_t first = next.fetch_add(kChunk);
      if (first >= total) break;
      mine.add(run_cases(op, seed, first, std::min(total, first + kChunk), kShown), kShown);
    }
    std::lock_guard<std::mutex> lock(merge);
    all.add(mine, kShown);
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < s.threads; ++i) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  if (!parse(argc, argv, s)) return 2;
  if (!kHaveX87) {
    std::printf("no x87 on this processor: nothing to compare with\n");
    return 77;
  }
  if (!x87_in_default_setting()) {
    std::printf("the x87 control word is not the default one\n");
    return 1;
  }
  std::uint64_t differing = 0;
  const auto start = std::chrono::steady_clock::now();
  for (Op op : s.ops) {
    const auto op_start = std::chrono::steady_clock::now();
    const Tally t = run_operation(op, s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - op_start).count();
    for (const Difference& d : t.first) std::printf("  %s\n", describe(d).c_str());
    std::printf("%-18s %llu cases, %llu differing, %.1f s on %u threads\n", info(op).name,
                static_cast<unsigned long long>(t.cases), static_cast<unsigned long long>(t.differences),
                seconds, s.threads);
    std::fflush(stdout);
    differing += t.differences;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("all: %llu differing, %.0f s on %u threads (seed 0x%llX)\n",
              static_cast<unsigned long long>(differing), seconds, s.threads,
              static_cast<unsigned long long>(s.seed));
  return differing == 0 ? 0 : 1;
}
