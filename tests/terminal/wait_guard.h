// A watchdog for tests that block in poll(): when the guarded scope is still running after its
// limit, the test program names the test and fails at once instead of hanging the run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace terminal {

class WaitGuard {
 public:
  // Generous: every wait in these tests ends within milliseconds when the code is right.
  explicit WaitGuard(std::chrono::seconds limit = std::chrono::seconds(10)) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "a test";
    watcher_ = std::thread([this, limit, name] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
        std::fprintf(stderr, "%s still blocked after %lld s: a wait that should have ended hangs\n",
                     name.c_str(), static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
      }
    });
  }
  ~WaitGuard() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ended_.notify_one();
    watcher_.join();
  }
  WaitGuard(const WaitGuard&) = delete;
  WaitGuard& operator=(const WaitGuard&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watcher_;
};

}  // namespace terminal
