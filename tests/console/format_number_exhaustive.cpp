// format_number against the slow exact model (support/format_model.h) for every one of the
// 2^32 bit patterns but the infinities and NaNs, on all cores. Minutes of CPU, so it is an
// on-demand test, registered under the label "exhaustive" and disabled unless configured with
//   cmake -S . -B build -DSINTOVERDA_EXHAUSTIVE=ON && cmake --build build
//   ctest --test-dir build -L exhaustive --output-on-failure
// or run directly: build/tests/format_number_exhaustive [threads]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/number.h"
#include "support/format_model.h"

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1]))
                                    : std::max(1u, std::thread::hardware_concurrency());
  testing_support::power_tables();  // built once before the threads share it

  constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
  constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;
  std::atomic<std::uint64_t> next_chunk{0};
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> differing{0};
  std::mutex report;
  const auto start = std::chrono::steady_clock::now();

  auto work = [&] {
    for (;;) {
      const std::uint64_t first = next_chunk.fetch_add(kChunk);
      if (first >= kPatterns) return;
      std::uint64_t done = 0;
      for (std::uint64_t b = first; b < first + kChunk; ++b) {
        const auto bits = static_cast<std::uint32_t>(b);
        if (((bits >> 23) & 0xFF) == 0xFF) continue;
        ++done;
        const std::string got = console::format_number(testing_support::single_from_bits(bits));
        const std::string expected = testing_support::model_format(bits);
        if (got != expected && differing.fetch_add(1) < 20) {
          std::lock_guard<std::mutex> lock(report);
          std::printf("0x%08X: got \"%s\", expected \"%s\"\n", bits, got.c_str(), expected.c_str());
        }
      }
      const std::uint64_t total = checked.fetch_add(done) + done;
      if ((first / kChunk) % 256 == 255) {
        std::lock_guard<std::mutex> lock(report);
        std::printf("%5.1f%% checked\n", 100.0 * static_cast<double>(total) / 4278190080.0);
        std::fflush(stdout);
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu patterns checked on %u threads in %.0f s, %llu differing\n",
              static_cast<unsigned long long>(checked.load()), threads, seconds,
              static_cast<unsigned long long>(differing.load()));
  return differing.load() == 0 && checked.load() == kPatterns - (std::uint64_t{1} << 24) ? 0 : 1;
}
