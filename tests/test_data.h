#pragma once
// The test data of the repository (tests/data). A missing folder stops the test program
// with a message: a test that quietly finds no data would prove nothing.

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace gozinto::test {

// The layout vectors: inputs with the layouts expected for them (tests/data/vectors/README.md).
inline std::filesystem::path VectorsDir() {
  const std::filesystem::path dir = std::filesystem::path(GOZINTO_TESTDATA_DIR) / "vectors";
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "The layout vectors are missing: %s\n", dir.string().c_str());
    std::abort();
  }
  return dir;
}

}  // namespace gozinto::test
