// The memory kept for the way out: a failed allocation gives it up once and still fails.
#include "console/memory_reserve.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>

namespace {

TEST(MemoryReserve, AFailedAllocationGivesTheReserveUpAndStillThrows) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer ends the process on an allocation it cannot make";
#else
  ASSERT_TRUE(console::hold_memory_reserve());
  ASSERT_NE(std::get_new_handler(), nullptr);
  // Nearly the whole address space, on 32-bit processors as on 64-bit ones: operator new fails,
  // calls the handler, which gives up the reserve. Volatile, so the compiler does not judge the
  // constant size itself.
  const volatile std::size_t impossible = std::numeric_limits<std::size_t>::max() - 4095;
  EXPECT_THROW(static_cast<void>(::operator new(impossible)), std::bad_alloc);
  EXPECT_EQ(std::get_new_handler(), nullptr);
  // A second failure throws at once, without the handler.
  EXPECT_THROW(static_cast<void>(::operator new(impossible)), std::bad_alloc);
  // Held again, it is armed again.
  ASSERT_TRUE(console::hold_memory_reserve());
  EXPECT_NE(std::get_new_handler(), nullptr);
  std::set_new_handler(nullptr);
#endif
}

}  // namespace
