// The floor under the start-up figure: a C++ program linked as the calculator is, which writes
// the two lines the benchmark looks for at once and waits for a key.
#include <unistd.h>

#include <string>

int main() {
  const std::string title = "\x1b[10;21H       - S I N T O V E R D A -       \x1b[22;3HContinuar < SPC >";
  [[maybe_unused]] const ssize_t written = ::write(1, title.data(), title.size());
  char key;
  [[maybe_unused]] const ssize_t n = ::read(0, &key, 1);
}
