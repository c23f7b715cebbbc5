/*
 * Turns an input name into a levelled, split graph: "bom:5000" generates 5000 lines, and a name
 * without that prefix is read as a file.
 */
#include "levelled_input.h"

#include <random>

#include "bom_generator.h"
#include "graph/input_file.h"

namespace gozinto::bench {

std::unique_ptr<TLvlGraph> Levelled(const std::string& input) {
  auto graph = std::make_unique<TLvlGraph>();
  const bool bom = input.rfind("bom:", 0) == 0;
  if (bom)
    ReadEdges(*graph, GenerateBom({.lines = std::stoll(input.substr(4))}));
  else
    ReadGraphFile(*graph, input);
  // The fixed seed gives the same sequence of quantities in each run, so weighted results stay
  // comparable.
  std::mt19937 quantities(7);
  for (TLvlGraphNode* node : graph->NodeList())
    for (TLvlGraphEdge* edge : node->OutEdgeList())
      edge->SetWeight(bom ? static_cast<float>(1 + quantities() % 9) : 1.0f);
  graph->AssignLevels(true);
  graph->SplitLongEdges(lgesMergeHighest);
  return graph;
}

}  // namespace gozinto::bench
