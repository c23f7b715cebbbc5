#pragma once
/// @file
/// The one error type of the model and the layout. Its message texts are part of the
/// contract: callers and tests compare them verbatim.

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace gozinto {

/// Raised by the model, the layout, the input file reader and stored settings. Each raising
/// operation names its message; the texts are fixed, so callers may compare them.
class ELvlGraphError : public std::runtime_error {
public:
  /// An error carrying `message` as its what().
  explicit ELvlGraphError(const std::string& message) : std::runtime_error(message) {}
};

/// Runs `work` and returns what it returns; running out of memory in it raises
/// ELvlGraphError with `Out of memory while <doing>`, so that the message says where.
template <class TWork>
decltype(auto) NameOutOfMemory(const std::string& doing, TWork&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    throw ELvlGraphError("Out of memory while " + doing);
  }
}

/// Raises ELvlGraphError with `List index (<index>) out of bounds`.
[[noreturn]] void RaiseListIndexError(int64_t index);

}  // namespace gozinto
