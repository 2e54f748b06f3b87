// Makes the program's allocations fail on purpose, for the end-to-end tests of running out of
// memory. Preloaded into the program (LD_PRELOAD), it counts the calls of the C allocation
// functions, through which operator new goes too, and makes the one numbered
// SINTOVERDA_FAIL_ALLOCATION fail (counting from 1), and with SINTOVERDA_FAIL_ALLOCATION_MODE=all
// every one after it as well. At the end of the process it writes how many there were to the file
// that SINTOVERDA_ALLOCATION_COUNT names, so that a test knows the range to try, and that the
// library was loaded at all. Built without the C++ runtime: only the C library is used.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* old, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

struct Plan {
  bool read = false;
  long fail_at = 0;  // 0: nothing fails
  bool all_after = false;
  long calls = 0;
};
Plan g_plan;

long number_of(const char* text) {
  long n = 0;
  for (; text != nullptr && *text >= '0' && *text <= '9'; ++text) n = n * 10 + (*text - '0');
  return n;
}

// True when this call is to fail.
bool fails() {
  if (!g_plan.read) {
    g_plan.read = true;
    g_plan.fail_at = number_of(getenv("SINTOVERDA_FAIL_ALLOCATION"));
    const char* mode = getenv("SINTOVERDA_FAIL_ALLOCATION_MODE");
    g_plan.all_after = mode != nullptr && mode[0] == 'a';
  }
  const long call = ++g_plan.calls;
  if (g_plan.fail_at == 0) return false;
  if (call == g_plan.fail_at || (g_plan.all_after && call > g_plan.fail_at)) {
    errno = ENOMEM;
    return true;
  }
  return false;
}

__attribute__((destructor)) void write_count() {
  const char* path = getenv("SINTOVERDA_ALLOCATION_COUNT");
  if (path == nullptr) return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char digits[24];
  int n = 0;
  long value = g_plan.calls;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 23);
  char text[24];
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  [[maybe_unused]] const ssize_t written = write(fd, text, static_cast<size_t>(n));
  close(fd);
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  return fails() ? nullptr : __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  return fails() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* old, size_t size) {
  return fails() ? nullptr : __libc_realloc(old, size);
}

void* memalign(size_t alignment, size_t size) {
  return fails() ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  return fails() ? nullptr : __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (fails()) return ENOMEM;
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"
