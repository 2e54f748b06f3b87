#include "console/memory_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace console {

namespace {

// Enough for everything a stop does after an allocation has failed: its report, a whole frame of
// the screen and the terminal's give-back, several times over.
constexpr std::size_t kReserveBytes = std::size_t{64} * 1024;

void* g_reserve = nullptr;

// The new-handler: called by operator new when an allocation fails. It gives the block up and
// throws, so the failure is reported with the block's room to work in; a later failure throws at
// once, the handler being gone.
void give_up_reserve() {
  std::free(g_reserve);
  g_reserve = nullptr;
  std::set_new_handler(nullptr);
  throw std::bad_alloc();
}

}  // namespace

bool hold_memory_reserve() {
  // Not new (std::nothrow): it fails by throwing inside, and where even the exception cannot be
  // allocated that ends the process.
  if (g_reserve == nullptr) g_reserve = std::malloc(kReserveBytes);
  if (g_reserve == nullptr) return false;
  std::set_new_handler(give_up_reserve);
  return true;
}

}  // namespace console
