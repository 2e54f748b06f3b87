// FlagsKept: the arithmetic flags as found, put back when the scope ends (also when it ends in
// a stop). read_number and power compute with flags of their own and must leave the caller's
// sticky flags as they were.
#pragma once

#include <cfenv>

namespace console {

class FlagsKept {
 public:
  FlagsKept() { std::fegetexceptflag(&saved_, FE_ALL_EXCEPT); }
  ~FlagsKept() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }
  FlagsKept(const FlagsKept&) = delete;
  FlagsKept& operator=(const FlagsKept&) = delete;

 private:
  std::fexcept_t saved_;
};

}  // namespace console
