/*
 * Builds and throws the list-index error in one place.
 */
#include "graph/error.h"

namespace gozinto {

void RaiseListIndexError(int64_t index) {
  // The index is signed: -1 prints as "(-1)".
  throw ELvlGraphError("List index (" + std::to_string(index) + ") out of bounds");
}

}  // namespace gozinto
