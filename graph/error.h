#pragma once
// The one error type of the model and the layout. Its message texts are part of the
// contract: callers and tests compare them verbatim.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace gozinto {

class ELvlGraphError : public std::runtime_error {
public:
  explicit ELvlGraphError(const std::string& message) : std::runtime_error(message) {}
};

// "List index (%d) out of bounds"
[[noreturn]] void RaiseListIndexError(int64_t index);

}  // namespace gozinto
