#include "layered_bom.h"

#include <random>
#include <string>
#include <vector>

#include "bom_generator.h"
#include "graph/input_file.h"

namespace gozinto::bench {

namespace {

// Captions look like "Baugruppe 2-17": the number before '-' is the tier.
int32_t TierOf(const std::string& caption) {
  const size_t dash = caption.rfind('-');
  const size_t space = caption.rfind(' ', dash);
  return std::stoi(caption.substr(space + 1, dash - space - 1));
}

void SplitBySource(TLvlGraph& graph) {
  const int32_t nodeCount = graph.NodeCount();
  for (int32_t i = 0; i < nodeCount; ++i) {
    TLvlGraphNode* source = graph.Nodes(i);
    const int32_t from = source->Level()->Index();
    std::vector<TLvlGraphNode*> chain(static_cast<size_t>(graph.LevelCount()), nullptr);
    for (int32_t e = source->OutEdgeCount() - 1; e >= 0; --e) {
      TLvlGraphEdge* edge = source->OutEdges(e);
      TLvlGraphNode* target = edge->Target();
      const int32_t to = target->Level()->Index();
      if (to - from <= 1) continue;
      delete edge;
      TLvlGraphNode* prev = source;
      for (int32_t level = from + 1; level <= to; ++level) {
        TLvlGraphNode*& hidden = chain[static_cast<size_t>(level)];
        if (level < to && !hidden) hidden = graph.CreateHiddenNode(level);
        TLvlGraphNode* next = level == to ? target : hidden;
        graph.GetEdge(prev, next, true);
        prev = next;
      }
    }
  }
}

}  // namespace

std::unique_ptr<TLvlGraph> MakeLayeredBom(int64_t items, int32_t tiers, uint64_t seed) {
  auto graph = std::make_unique<TLvlGraph>();
  ReadEdges(*graph, GenerateBom({.lines = 2 * items, .tiers = tiers, .seed = seed}));
  graph->SetLevelCount(tiers);
  std::vector<TLvlGraphLevel*> levels;
  for (const TLvlGraphNode* node : graph->NodeList())
    levels.push_back(graph->Levels(tiers - 1 - TierOf(node->Caption())));
  graph->MoveNodesToLevels(levels);
  for (TLvlGraphNode* node : graph->NodeList())
    for (TLvlGraphEdge* edge : node->OutEdgeList()) edge->SetBackEdge(edge->IsBackEdge());
  SplitBySource(*graph);
  return graph;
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
  graph->MoveNodesToLevels(placement);
  for (int32_t level = 0; level + 1 < levels; ++level)
    for (TLvlGraphNode* source : graph->Levels(level)->NodeList())
      for (int edge = 0; edge < 2; ++edge)
        graph->GetEdge(source, graph->Levels(level + 1)->Nodes(static_cast<int32_t>(gen() % width)), true);
  return graph;
}

}  // namespace gozinto::bench
