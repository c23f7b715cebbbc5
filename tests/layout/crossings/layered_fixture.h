#pragma once
// Hand-drawn layered graphs for the crossing tests: MakeLayered("u v | a b", "u-b v-a")
// creates u and v on level 0 and a and b on level 1, in this order, and the edges u->b and
// v->a (source first).

#include <memory>
#include <sstream>
#include <string>

#include "graph/lvl_graph.h"

namespace gozinto::test {

inline std::unique_ptr<TLvlGraph> MakeLayered(const std::string& levels, const std::string& edges) {
  auto graph = std::make_unique<TLvlGraph>();
  std::istringstream words(levels);
  std::string word;
  int32_t level = 0;
  graph->SetLevelCount(1);
  while (words >> word) {
    if (word == "|") {
      graph->SetLevelCount(++level + 1);
      continue;
    }
    graph->GetNode(word, true)->SetLevel(graph->Levels(level));
  }
  std::istringstream pairs(edges);
  while (pairs >> word) {
    const size_t dash = word.find('-');
    graph->GetEdge(graph->GetNode(word.substr(0, dash), false), graph->GetNode(word.substr(dash + 1), false), true);
  }
  return graph;
}

}  // namespace gozinto::test
