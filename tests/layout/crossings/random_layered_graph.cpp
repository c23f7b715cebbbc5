/*
 * Draws a graph from one seeded generator: level sizes first, then nodes and their places, finally
 * edges. Each draw shifts the ones after it, so adding or reordering one changes what a seed
 * builds. The order can then be written as text, which lets tests compare two copies.
 */
#include "random_layered_graph.h"

#include <algorithm>
#include <random>

namespace gozinto::test {

std::unique_ptr<TLvlGraph> MakeRandomLayeredGraph(uint64_t seed, const TLayeredShape& shape) {
  std::mt19937_64 gen(seed);
  auto below = [&](uint64_t n) { return static_cast<int32_t>(gen() % n); };
  // Draws even when p is 0, so a graph without hidden nodes uses up as many numbers here.
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(gen) < p; };

  auto graph = std::make_unique<TLvlGraph>();
  const int32_t levelCount = 1 + below(static_cast<uint64_t>(shape.maxLevels));
  graph->SetLevelCount(levelCount);

  // Nodes in a random creation order across levels, some hidden.
  std::vector<int32_t> creation;
  for (int32_t level = 0; level < levelCount; ++level) {
    int32_t size = below(static_cast<uint64_t>(shape.maxLevelSize) + 1);
    if (chance(0.15)) size = 0;
    // Drawn independently of the line above, so a level just emptied can still end up with one
    // node.
    if (chance(0.15)) size = 1;
    creation.insert(creation.end(), static_cast<size_t>(size), level);
  }
  std::shuffle(creation.begin(), creation.end(), gen);
  const double hiddenShare = chance(0.5) ? 0.3 : 0.0;
  for (size_t i = 0; i < creation.size(); ++i) {
    if (chance(hiddenShare)) {
      graph->CreateHiddenNode(creation[i]);
    } else {
      TLvlGraphNode* node = graph->GetNode("n" + std::to_string(i), true);
      node->SetLevel(graph->Levels(creation[i]));
    }
  }
  for (TLvlGraphNode* node : graph->NodeList())
    if (chance(0.3)) node->SetIndexInLevel(below(static_cast<uint64_t>(node->Level()->Count())));

  // Edges, requested in random order (repeats find the edge already there).
  std::vector<std::pair<TLvlGraphNode*, TLvlGraphNode*>> edges;
  const double density = 0.1 + 0.5 * std::uniform_real_distribution<double>(0, 1)(gen);
  for (TLvlGraphNode* source : graph->NodeList())
    for (TLvlGraphNode* target : graph->NodeList()) {
      const int32_t span = target->Level()->Index() - source->Level()->Index();
      // Span 0 includes self-loops. With ignoredEdges off, spans other than 1 draw nothing, which
      // also shifts the later draws.
      if (span == 1 ? chance(density) : shape.ignoredEdges && chance(span == 0 ? 0.03 : 0.02))
        edges.emplace_back(source, target);
    }
  const size_t requested = edges.size();
  // Under ten edges the loop does not run, so below(0), a modulo by zero, is never reached; 25
  // edges get 2 repeats.
  for (size_t i = 0; i < requested / 10; ++i) edges.push_back(edges[static_cast<size_t>(below(requested))]);
  std::shuffle(edges.begin(), edges.end(), gen);
  for (auto [source, target] : edges) graph->GetEdge(source, target, true);
  return graph;
}

std::string DescribeOrder(const TLvlGraph& graph) {
  std::string text;
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    // Each level writes something, so text is empty only before the first one.
    if (!text.empty()) text += " |";
    if (level->Count() == 0) text += " -";
    for (const TLvlGraphNode* node : level->NodeList())
      text += " " + std::to_string(graph.NodeList().IndexOf(const_cast<TLvlGraphNode*>(node)));
  }
  return text;
}

}  // namespace gozinto::test
