#pragma once
// Where the shared layout vectors are: GOZINTO_VECTORS when set, else beside the checkout.

#include <cstdlib>
#include <filesystem>

namespace gozinto::test {

inline std::filesystem::path VectorsDir() {
  const char* overridden = std::getenv("GOZINTO_VECTORS");
  return overridden ? std::filesystem::path(overridden) : std::filesystem::path(GOZINTO_VECTORS_DIR);
}

}  // namespace gozinto::test
