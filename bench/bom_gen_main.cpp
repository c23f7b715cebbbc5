#include <cstdio>
#include <cstdlib>

#include "bom_generator.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bom_gen LINES [SEED]\n");
    return 2;
  }
  gozinto::bench::TBomShape shape;
  shape.lines = std::atoll(argv[1]);
  if (argc > 2) shape.seed = std::strtoull(argv[2], nullptr, 10);
  const std::string text = gozinto::bench::GenerateBom(shape);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
