#pragma once
// A graph read from text in the input format with its quantities, and its bill of materials.
// The graph is read without weights: a float weight has no part in the bill of materials, and
// the reader refuses weights above 10^9 that quantities may reach.

#include <memory>
#include <string>

#include "bom/bom.h"
#include "graph/lvl_graph.h"

namespace gozinto::test {

struct TBomFixture {
  explicit TBomFixture(const std::string& text, bool withQuantities = true) : graph(std::make_unique<TLvlGraph>()) {
    ReadEdges(*graph, text, {.weights = false, .fileName = "test.csv"});
    if (withQuantities) quantities = ReadQuantities(*graph, text, {.weights = true, .fileName = "test.csv"});
    Rebuild(withQuantities);
  }
  void Rebuild(bool withQuantities = true) { bom = BuildBom(*graph, withQuantities ? &quantities : nullptr); }
  int32_t Part(const std::string& caption) const { return bom.Find(caption); }

  std::unique_ptr<TLvlGraph> graph;
  TBomQuantities quantities;
  TBom bom;
};

}  // namespace gozinto::test
