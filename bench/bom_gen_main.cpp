/*
 * Writes a generated bill of materials, or with --hub one assembly with many parts, to standard
 * output; a usage error goes to stderr with exit code 2.
 */
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bom_generator.h"

int main(int argc, char** argv) {
  // The argument count is tested first, so argv[1] is read only when present.
  if (argc < 2 || (std::string_view(argv[1]) == "--hub" && argc != 3)) {
    std::fprintf(stderr, "usage: bom_gen LINES [SEED]\n       bom_gen --hub PARTS\n");
    return 2;
  }
  if (std::string_view(argv[1]) == "--hub") {
    const std::string text = gozinto::bench::GenerateHub(std::atoll(argv[2]));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  gozinto::bench::TBomShape shape;
  shape.lines = std::atoll(argv[1]);
  if (argc > 2) shape.seed = std::strtoull(argv[2], nullptr, 10);
  const std::string text = gozinto::bench::GenerateBom(shape);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
