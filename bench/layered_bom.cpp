/*
 * Builds graphs for layout benchmarks, ready for the crossing step. Two of the makers produce bill
 * of materials lines and pass them to one shared helper, which reads, levels and splits them in
 * that order. The deep, narrow graph skips that helper: its nodes are put on their levels by hand
 * and its edges join neighbouring levels only.
 */
#include "layered_bom.h"

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bom_generator.h"
#include "graph/input_file.h"

namespace gozinto::bench {

namespace {

// The lines read and laid out as the viewer does it up to the crossing step: high levels,
// long edges merged at their busier end.
std::unique_ptr<TLvlGraph> LevelledAsTheViewer(std::string_view lines) {
  auto graph = std::make_unique<TLvlGraph>();
  ReadEdges(*graph, lines);
  graph->AssignLevels(true);
  graph->SplitLongEdges(lgesMergeHighest);
  return graph;
}

}  // namespace

std::unique_ptr<TLvlGraph> MakeLayeredBom(int64_t items, int32_t tiers, uint64_t seed) {
  return LevelledAsTheViewer(GenerateBom({.lines = 2 * items, .tiers = tiers, .seed = seed}));
}

int64_t EdgeCount(const TLvlGraph& graph) {
  int64_t edges = 0;
  for (const TLvlGraphNode* node : graph.NodeList()) edges += node->OutEdgeCount();
  return edges;
}

std::unique_ptr<TLvlGraph> MakeDeepNarrow(int32_t levels, int32_t width, uint64_t seed) {
  std::mt19937_64 gen(seed);
  auto graph = std::make_unique<TLvlGraph>();
  graph->SetLevelCount(levels);
  std::vector<TLvlGraphLevel*> placement;
  for (int32_t level = 0; level < levels; ++level)
    for (int32_t k = 0; k < width; ++k) {
      std::string caption = std::to_string(level);
      caption += '-';
      caption += std::to_string(k);
      graph->GetNode(caption, true);
      placement.push_back(graph->Levels(level));
    }
  // The placement list was filled in step with the nodes' creation, one level per node: with width
  // 4, entry 5 belongs to caption "1-1" and holds level 1. The edge loop below walks the levels'
  // own node lists, so this move must come first.
  graph->MoveNodesToLevels(placement);
  for (int32_t level = 0; level + 1 < levels; ++level)
    for (TLvlGraphNode* source : graph->Levels(level)->NodeList())
      for (int edge = 0; edge < 2; ++edge)
        graph->GetEdge(source, graph->Levels(level + 1)->Nodes(static_cast<int32_t>(gen() % width)), true);
  return graph;
}

std::unique_ptr<TLvlGraph> MakeHubBom(int64_t assemblies) {
  std::string lines;
  for (int64_t i = 0; i < assemblies; ++i) {
    std::string part = "A";
    part += std::to_string(i);
    // The chain length cycles with i % 3. Assembly 5 gives "A5;A5.0", "A5.0;A5.0.1" and then
    // "A5.0.1;screw", while assembly 3 gives just "A3;screw".
    for (int64_t depth = 0; depth < i % 3; ++depth) {
      std::string next = part;
      next += '.';
      next += std::to_string(depth);
      lines += part;
      lines += ';';
      lines += next;
      lines += '\n';
      part = std::move(next);
    }
    lines += part;
    lines += ";screw\n";
  }
  lines += "screw;steel\n";
  return LevelledAsTheViewer(lines);
}

}  // namespace gozinto::bench
