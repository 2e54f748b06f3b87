// Runs an action and reports the run-time error number it stopped with, if any: the way the
// number tests observe "Overflow", "Type mismatch" and the other stops of the arithmetic.
#pragma once

#include <cstdint>
#include <optional>

#include "console/stop.h"

namespace testing_support {

template <typename Action>
std::optional<std::uint16_t> stop_code_of(Action&& action) {
  try {
    action();
  } catch (const console::Stop& stop) {
    return stop.code;
  }
  return std::nullopt;
}

}  // namespace testing_support
