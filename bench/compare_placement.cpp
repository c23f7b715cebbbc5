// compare_placement: one input levelled and ordered as the viewer does it, then placed by
// the built-in passes and by the balanced placement, timed and measured; optionally the
// ordered graph as a dot file whose position step faces exactly the same problem, or that
// step's positions read back and measured the same way.
//
//   compare_placement INPUT [--dot FILE] [--dot-positions FILE]
//
// INPUT as for compare_crossings (a file, or bom:LINES). Node sizes come from the weights as
// in the viewer (minimum node size 14, 606 pixels preferred height). Two sets of gaps:
//   - "uniform": every node 1 pixel after its predecessor (the gap a hidden node always
//     gets), ends at node centres; the problem dot's position step solves, so the weighted
//     lengths, bends and heights of all three placements compare exactly;
//   - "viewer": the viewer's gaps (16 before a node, 2 after) and edge ends in the weight
//     bands, for the height ratio and the time of the placement as the viewer runs it.
// --dot writes every level as a rank=same group in its order, chained by invisible edges of
// weight 1 so that dot keeps the order, each node a fixed box whose height makes dot's
// least distances those of the uniform gaps (2 points per pixel), each edge with the
// segment weight of the balanced placement times 100 (so the chaining edges weigh a
// hundredth of the lightest). --dot-positions reads dot's -Tdot output.
// Prints one line of name=value fields; lengths count each segment's weight.

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "graph/lvl_graph.h"
#include "layout/balanced_placement.h"
#include "layout/crossings/minimize_crossings.h"
#include "layout/random.h"
#include "levelled_input.h"

namespace gozinto::bench {
namespace {

constexpr float kMinNodeSize = 14;
constexpr int32_t kPreferredHeight = 606;

// CPU time, as dot's step is timed: the machine may be busy with other work.
double CpuMillis() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Millis(const std::function<void()>& work) {
  const double start = CpuMillis();
  work();
  return CpuMillis() - start;
}

std::string DotName(const TLvlGraphNode* node) {
  std::string name = "n";
  name += std::to_string(node->Serial());
  return name;
}

// Where each node's centre is, as the measures see it (the node's DrawCenter by default).
using TCentres = std::unordered_map<const TLvlGraphNode*, double>;

TCentres OwnCentres(const TLvlGraph& graph) {
  TCentres centres;
  for (const TLvlGraphNode* node : graph.NodeList()) centres[node] = static_cast<double>(node->DrawCenter());
  return centres;
}

struct TMeasures {
  double length = 0;  // weighted vertical length, centre to centre
  int64_t bends = 0;  // pairs of chain segments through a hidden node that change slope
  double height = 0;  // from the highest top to the lowest bottom
};

TMeasures Measure(const TLvlGraph& graph, const TCentres& centres) {
  TMeasures m;
  double top = INFINITY, bottom = -INFINITY;
  for (const TLvlGraphNode* node : graph.NodeList()) {
    const double c = centres.at(node);
    const double half = node->DrawSize() / 2;  // DrawCenter's integer half
    top = std::min(top, c - half);
    bottom = std::max(bottom, c - half + node->DrawSize());
    for (const TLvlGraphEdge* edge : node->OutEdgeList())
      if (edge->Target()->Level() != node->Level())
        m.length += EdgeSegmentWeight(*edge) * std::abs(centres.at(edge->Target()) - c);
    if (node->Visible()) continue;
    for (const TLvlGraphEdge* in : node->InEdgeList())
      for (const TLvlGraphEdge* out : node->OutEdgeList())
        if (std::abs((c - centres.at(in->Source())) - (centres.at(out->Target()) - c)) > 0.5) ++m.bends;
  }
  m.height = graph.NodeCount() ? bottom - top : 0;
  return m;
}

void Print(const char* name, const TMeasures& m) {
  std::printf(" %s_len=%.0f %s_bends=%lld %s_height=%.0f", name, m.length, name, static_cast<long long>(m.bends), name,
              m.height);
}

// The drawing's height as the viewer shows it: from 0 to the lowest node's end.
double Bottom(const TLvlGraph& graph) {
  int64_t bottom = 0;
  for (const TLvlGraphNode* node : graph.NodeList()) bottom = std::max(bottom, node->DrawPositionEnd());
  return static_cast<double>(bottom);
}

void Stack(TLvlGraph& graph, int32_t gapInFront, int32_t gapBehind) {
  for (TLvlGraphNode* node : graph.NodeList()) node->SetDrawPosition(0);
  graph.MinimizeOverlappings(0, 1, 1, -1);
  graph.MinimizeOverlappings(0, gapInFront, gapBehind, -1);
}

void WriteDot(const TLvlGraph& graph, const std::string& fileName) {
  std::ofstream out(fileName);
  out << "digraph placement {\n  rankdir=LR; nodesep=0.02; ranksep=0.3; splines=false;\n"
         "  node [label=\"\", shape=box, fixedsize=true, width=0.1];\n";
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    out << "  { rank=same;";
    for (const TLvlGraphNode* node : level->NodeList())
      // 2 points per pixel; the extra point and dot's least node separation of 1 point
      // make the 1-pixel gap: centres at least (size_u + size_v) / 2 + 1 pixels apart.
      out << ' ' << DotName(node) << " [height=" << (2.0 * node->DrawSize() + 1) / 72 << ']';
    out << " }\n";
    for (int32_t i = 1; i < level->Count(); ++i)
      out << "  " << DotName(level->Nodes(i - 1)) << " -> " << DotName(level->Nodes(i))
          << " [style=invis, weight=1];\n";
  }
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList())
      if (edge->Target()->Level()->Index() == node->Level()->Index() + 1)
        out << "  " << DotName(node) << " -> " << DotName(edge->Target())
            << " [weight=" << 100 * EdgeSegmentWeight(*edge) << "];\n";
  out << "}\n";
}

// dot's -Tdot output: each node statement "NAME [..., pos="X,Y", ...];" with Y in points,
// growing upwards. Returns the centres in pixels, growing downwards, shifted by the half
// pixel DrawCenter drops from odd sizes so that both placements are measured alike; fails
// when dot changed an order.
TCentres ReadDotCentres(const TLvlGraph& graph, const std::string& fileName) {
  std::ifstream in(fileName);
  std::stringstream text;
  text << in.rdbuf();
  std::unordered_map<std::string, double> y;
  std::string statement;
  while (std::getline(text, statement, ';')) {
    const size_t start = statement.find_first_not_of(" \t\r\n{}");
    const size_t bracket = statement.find('[');
    const size_t pos = statement.find("pos=\"");
    if (start == std::string::npos || bracket == std::string::npos || pos == std::string::npos) continue;
    const std::string head = statement.substr(start, bracket - start);
    if (head.find("->") != std::string::npos || head[0] != 'n') continue;
    const std::string name = head.substr(0, head.find_first_of(" \t\r\n"));
    const size_t comma = statement.find(',', pos);
    y[name] = -std::stod(statement.substr(comma + 1)) / 2;
  }
  TCentres centres;
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (int32_t i = 0; i < level->Count(); ++i) {
      const TLvlGraphNode* node = level->Nodes(i);
      const double exact = y.at(DotName(node));
      centres[node] = exact - (node->DrawSize() % 2 ? 0.5 : 0);
      if (i > 0 && exact <= centres.at(level->Nodes(i - 1))) throw std::runtime_error("dot changed an order");
    }
  return centres;
}

int Run(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: compare_placement INPUT [--dot FILE] [--dot-positions FILE]\n");
    return 2;
  }
  const std::string input = argv[1];
  std::string dotFile, dotPositions;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--dot") dotFile = argv[i + 1];
    else if (option == "--dot-positions") dotPositions = argv[i + 1];
  }

  std::unique_ptr<TLvlGraph> graph = Levelled(input);
  ReseedRandom();
  MinimizeCrossings(*graph, nullptr);
  int64_t hidden = 0, edges = 0;
  for (const TLvlGraphNode* node : graph->NodeList()) {
    hidden += node->Visible() ? 0 : 1;
    edges += node->OutEdgeCount();
  }
  std::printf("nodes=%d hidden=%lld edges=%lld levels=%d", graph->NodeCount(), static_cast<long long>(hidden),
              static_cast<long long>(edges), graph->LevelCount());

  // Uniform gaps: the problem dot solves too.
  float scale = 0;
  graph->ScaleNodeSizes(1, 0, 2160, 1, kPreferredHeight, static_cast<int32_t>(kMinNodeSize), scale);
  if (!dotFile.empty()) WriteDot(*graph, dotFile);
  if (!dotPositions.empty()) {
    Print("dot", Measure(*graph, ReadDotCentres(*graph, dotPositions)));
    std::printf("\n");
    return 0;
  }
  Stack(*graph, 1, 0);
  Print("builtin", Measure(*graph, OwnCentres(*graph)));
  const double uniformMs = Millis([&] { PlaceNodesBalanced(*graph, {.minPos = 0, .nodeGapInFront = 1, .nodeGapBehind = 0}); });
  Print("balanced", Measure(*graph, OwnCentres(*graph)));
  PlaceNodesBalanced(*graph, {.minPos = 0, .nodeGapInFront = 1, .nodeGapBehind = 0, .maxHeightFactor = 0});
  Print("unlimited", Measure(*graph, OwnCentres(*graph)));
  std::printf(" balanced_ms=%.1f", uniformMs);

  // The viewer's gaps and bands.
  graph->ScaleNodeSizes(16, 2, 2160, 1, kPreferredHeight, static_cast<int32_t>(kMinNodeSize), scale);
  Stack(*graph, 16, 2);
  const double builtInBottom = Bottom(*graph);
  const double builtInLength = static_cast<double>(WeightedVerticalLength(*graph, scale));
  const double viewerMs = Millis([&] {
    PlaceNodesBalanced(*graph, {.minPos = 0, .nodeGapInFront = 16, .nodeGapBehind = 2, .pixelPerWeight = scale});
  });
  std::printf(" viewer_length_ratio=%.3f viewer_height_ratio=%.3f viewer_ms=%.1f\n",
              static_cast<double>(WeightedVerticalLength(*graph, scale)) / std::max(1.0, builtInLength),
              Bottom(*graph) / std::max(1.0, builtInBottom), viewerMs);
  return 0;
}

}  // namespace
}  // namespace gozinto::bench

int main(int argc, char** argv) { return gozinto::bench::Run(argc, argv); }
