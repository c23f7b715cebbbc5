// Headless stand-in for the viewer: reads an input file as the viewer does, colours the
// nodes by role and prints the graph.

#include <cstdio>
#include <exception>
#include <string>

#include "graph/input_file.h"
#include "graph/lvl_graph.h"

// Takes the file name from the first argument and ignores further ones. The graph goes to standard
// output and messages to standard error, so the two can be redirected separately. Skipped lines
// are only reported and leave the exit code at 0; an exception from the read gives 1 before any of
// the graph is printed.
int main(int argc, char** argv) {
  using namespace gozinto;
  const std::string fileName = argc > 1 ? argv[1] : "demo.csv";
  TLvlGraph graph;
  try {
    TReadReport report = ReadGraphFile(graph, fileName);
    for (int64_t line : report.skippedLines)
      std::fprintf(stderr, "%s:%lld: skipped: fewer than two fields\n", fileName.c_str(),
                   static_cast<long long>(line));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  ColorNodesByRole(graph);

  std::printf("%d nodes\n", graph.NodeCount());
  for (int32_t i = 0; i < graph.NodeCount(); ++i) {
    const TLvlGraphNode* node = graph.Nodes(i);
    std::printf("  %4d  %-40s  colour 0x%06X  in %d  out %d\n", i, node->Caption().c_str(),
                ToGraphicsColor(node->Color()), node->InEdgeCount(), node->OutEdgeCount());
  }
  std::printf("edges\n");
  // Only the outgoing edges are walked, so that an edge is not printed again at its target.
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList())
      std::printf("  %s -> %s\n", edge->Source()->Caption().c_str(), edge->Target()->Caption().c_str());
  return 0;
}
