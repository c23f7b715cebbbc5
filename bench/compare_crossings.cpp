// compare_crossings: one input through the viewer's levelling and splitting, then both
// crossing minimisations on identical copies, timed; optionally the levelled graph as a
// dot file for an outside crossing step, or that step's resulting order read back, or an
// integer program whose optimum is the least number of crossings any order can reach.
//
//   compare_crossings INPUT [--dot FILE] [--lp FILE] [--order FILE] [--levels FILE]
//                     [--shuffled-starts N --sift-window N ...]
//
// INPUT is a file in the input format (every edge weighs 1) or bom:LINES, a generated bill
// of materials whose lines get quantities 1 .. 9 as weights. --dot writes the levelled
// graph before any crossing step: each level a rank=same group in its starting order,
// hidden nodes as points, only the edges between adjacent levels. --order reads lines
// "node-name x" (the nodes of a finished drawing with their horizontal positions) and
// counts the crossings of that order. --lp writes the levelled graph as an integer program
// in CPLEX LP format (see WriteLp), for small graphs only: it grows with the cube of the
// widest level and the square of the edges between two levels. --levels writes the thorough
// method's order, one line "level: node-name ..." per level. The other options override
// the thorough method's options of the same name. Prints one line of name=value fields.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "levelled_input.h"
#include "graph/lvl_graph.h"
#include "layout/crossings/crossing_count.h"
#include "layout/crossings/minimize_crossings.h"
#include "layout/random.h"
#include "layout/crossings/thorough_crossings.h"

namespace gozinto::bench {
namespace {

using TClock = std::chrono::steady_clock;

std::string DotName(const TLvlGraphNode* node) {
  std::string name = "n";
  name += std::to_string(node->Serial());
  return name;
}

void WriteDot(const TLvlGraph& graph, const std::string& fileName) {
  std::ofstream out(fileName);
  out << "digraph levels {\n  node [label=\"\", shape=box, width=0.3, height=0.2];\n";
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    out << "  { rank=same;";
    for (const TLvlGraphNode* node : level->NodeList()) {
      out << ' ' << DotName(node);
      if (!node->Visible()) out << " [shape=point]";
      out << ';';
    }
    out << " }\n";
  }
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList())
      if (edge->Target()->Level()->Index() == node->Level()->Index() + 1)
        out << "  " << DotName(node) << " -> " << DotName(edge->Target()) << ";\n";
  out << "}\n";
}

// Linear ordering: x_L_u_v (u < v, positions in level L's starting order) is 1 when u stands
// above v; the transitivity rows make every integral x a real order, so the optimum is over
// all orders of all levels at once. A pair of edges a->c, b->d between levels L and L + 1
// (a != b, c != d; edges with a shared end never cross) crosses when the order of a, b
// differs from the order of c, d. Its k >= |o(a,b) - o(c,d)| is pushed down to exactly that
// 0 or 1 by the minimisation, so k needs no integrality of its own. Only the edges
// WriteDot writes count, the same pairs CountLevelCrossings counts.
void WriteLp(const TLvlGraph& graph, const std::string& fileName) {
  std::unordered_map<const TLvlGraphNode*, int32_t> position;
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (int32_t k = 0; k < level->Count(); ++k) position[level->Nodes(k)] = k;
  std::vector<std::vector<std::pair<int32_t, int32_t>>> edges(static_cast<size_t>(graph.LevelCount()));
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList())
      if (edge->Target()->Level()->Index() == node->Level()->Index() + 1)
        edges[static_cast<size_t>(node->Level()->Index())].emplace_back(position[node], position[edge->Target()]);

  // Parallel edges repeat a pair (level, a, b, c, d) exactly; one k with the multiplicity as
  // its coefficient costs the solver less than one k per copy. Each unordered pair of edges
  // is stored once, with a < b.
  std::map<std::array<int32_t, 5>, int64_t> pairs;
  for (size_t level = 0; level < edges.size(); ++level) {
    const std::vector<std::pair<int32_t, int32_t>>& list = edges[level];
    for (size_t i = 0; i < list.size(); ++i)
      for (size_t j = i + 1; j < list.size(); ++j) {
        auto [a, c] = list[i];
        auto [b, d] = list[j];
        if (a == b || c == d) continue;
        if (a > b) {
          std::swap(a, b);
          std::swap(c, d);
        }
        ++pairs[{static_cast<int32_t>(level), a, b, c, d}];
      }
  }

  auto x = [](int32_t level, int32_t u, int32_t v) {
    return "x_" + std::to_string(level) + '_' + std::to_string(u) + '_' + std::to_string(v);
  };
  auto k = [](const std::array<int32_t, 5>& pair) {
    std::string name = "k";
    for (int32_t value : pair) name += '_' + std::to_string(value);
    return name;
  };
  std::ofstream out(fileName);
  out << "\\ Least edge crossings over all level orders\nMinimize\n crossings:";
  int64_t terms = 0;
  for (const auto& [pair, count] : pairs) {
    if (terms > 0) out << " +";
    if (terms++ % 8 == 0) out << "\n ";  // short lines for readers with a line limit
    out << ' ' << count << ' ' << k(pair);
  }
  out << "\nSubject To\n";
  // Only the x that some row uses are declared: CBC fails on a program whose variables stand
  // in no row at all.
  std::set<std::array<int32_t, 3>> used;
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    const int32_t l = level->Index(), n = level->Count();
    for (int32_t u = 0; u < n; ++u)
      for (int32_t v = u + 1; v < n; ++v)
        for (int32_t w = v + 1; w < n; ++w) {
          const std::string sum = x(l, u, v) + " + " + x(l, v, w) + " - " + x(l, u, w);
          out << ' ' << sum << " >= 0\n " << sum << " <= 1\n";
          used.insert({{l, u, v}, {l, v, w}, {l, u, w}});
        }
  }
  for (const auto& [pair, count] : pairs) {
    const auto [l, a, b, c, d] = pair;
    used.insert({{l, a, b}, {l + 1, std::min(c, d), std::max(c, d)}});
    const std::string ab = x(l, a, b);
    // o(c,d) is x_c_d, or 1 - x_d_c when d comes first in the numbering; the 1 goes to the right side.
    const std::string cd = c < d ? x(l + 1, c, d) : x(l + 1, d, c);
    const char* rise = c < d ? " + " : " - ";
    const char* fall = c < d ? " - " : " + ";
    out << ' ' << k(pair) << " - " << ab << rise << cd << " >= " << (c < d ? 0 : -1) << '\n';
    out << ' ' << k(pair) << " + " << ab << fall << cd << " >= " << (c < d ? 0 : 1) << '\n';
  }
  out << "Binary\n";
  for (const auto& [l, u, v] : used) out << ' ' << x(l, u, v) << '\n';
  out << "End\n";
}

// Sorts every level by the x positions read from `fileName`; nodes not listed keep
// their places after the listed ones.
void ApplyOrder(TLvlGraph& graph, const std::string& fileName) {
  std::map<std::string, double> x;
  std::ifstream in(fileName);
  std::string name;
  double value = 0;
  while (in >> name >> value) x[name] = value;
  for (TLvlGraphLevel* level : graph.LevelList()) {
    std::vector<TLvlGraphNode*> nodes(level->NodeList().Items().begin(), level->NodeList().Items().end());
    std::stable_sort(nodes.begin(), nodes.end(), [&](const TLvlGraphNode* a, const TLvlGraphNode* b) {
      auto xa = x.find(DotName(a)), xb = x.find(DotName(b));
      if (xa == x.end() || xb == x.end()) return xa != x.end() && xb == x.end();
      return xa->second < xb->second;
    });
    level->AssignOrder(nodes);
  }
}

double Millis(const std::function<void()>& run) {
  const TClock::time_point start = TClock::now();
  run();
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

int Run(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: compare_crossings INPUT [--dot FILE] [--lp FILE] [--order FILE] [--levels FILE]\n", stderr);
    return 2;
  }
  const std::string input = argv[1];
  std::string dotFile, lpFile, orderFile, levelsFile;
  TThoroughCrossingsOptions options;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--dot") dotFile = value;
    else if (option == "--lp") lpFile = value;
    else if (option == "--order") orderFile = value;
    else if (option == "--levels") levelsFile = value;
    else if (option == "--shuffled-starts") options.shuffledStarts = std::stoi(value);
    else if (option == "--start-edges") options.startEdges = std::stoll(value);
    else if (option == "--max-iterations") options.maxIterations = std::stoi(value);
    else if (option == "--quit-after") options.quitAfter = std::stoi(value);
    else if (option == "--later-iterations") options.laterIterations = std::stoi(value);
    else if (option == "--later-quit-after") options.laterQuitAfter = std::stoi(value);
    else if (option == "--transpose-passes") options.transposePasses = std::stoi(value);
    else if (option == "--sift-window") options.siftWindow = std::stoi(value);
    else if (option == "--sift-rounds") options.siftRounds = std::stoi(value);
    else if (option == "--cycles") options.cycles = std::stoi(value);
    else if (option == "--finishing-pass") options.finishingPass = value == "1";
    else if (option == "--subtree-edges") options.subtreeEdges = std::stoll(value);
    else if (option == "--subtree-visits-per-edge") options.subtreeVisitsPerEdge = std::stoll(value);
    else if (option == "--seed") options.seed = static_cast<uint32_t>(std::stoul(value));
  }

  std::unique_ptr<TLvlGraph> graph = Levelled(input);
  int64_t edges = 0, hidden = 0, adjacent = 0;
  for (const TLvlGraphNode* node : graph->NodeList()) {
    edges += node->OutEdgeCount();
    hidden += node->Visible() ? 0 : 1;
    for (const TLvlGraphEdge* edge : node->OutEdgeList())
      adjacent += edge->Target()->Level()->Index() == node->Level()->Index() + 1;
  }
  std::printf("nodes=%d hidden=%lld edges=%lld adjacent_edges=%lld levels=%d start=%lld", graph->NodeCount(),
              static_cast<long long>(hidden), static_cast<long long>(edges), static_cast<long long>(adjacent),
              graph->LevelCount(), static_cast<long long>(CountLevelCrossings(*graph)));
  if (!dotFile.empty()) WriteDot(*graph, dotFile);
  if (!lpFile.empty()) WriteLp(*graph, lpFile);
  if (!orderFile.empty()) {
    ApplyOrder(*graph, orderFile);
    std::printf(" order=%lld order_w=%.0f\n", static_cast<long long>(CountLevelCrossings(*graph)),
                CountWeightedLevelCrossings(*graph));
    return 0;
  }

  // The built-in step as the viewer runs it: a freshly seeded process-wide generator.
  ReseedRandom();
  const double builtinMs = Millis([&] { MinimizeCrossings(*graph, nullptr); });
  std::printf(" builtin=%lld builtin_w=%.0f builtin_ms=%.1f", static_cast<long long>(CountLevelCrossings(*graph)),
              CountWeightedLevelCrossings(*graph), builtinMs);

  graph = Levelled(input);
  TThoroughCrossingsStats stats;
  const double thoroughMs = Millis([&] { MinimizeCrossingsThoroughly(*graph, options, &stats); });
  std::printf(" thorough=%lld thorough_w=%.0f thorough_ms=%.1f starts=%d half_sweeps=%lld sift_moves=%lld"
              " subtree_moves=%lld finishing_switches=%lld\n",
              static_cast<long long>(CountLevelCrossings(*graph)), CountWeightedLevelCrossings(*graph), thoroughMs,
              stats.starts, static_cast<long long>(stats.halfSweeps), static_cast<long long>(stats.siftMoves),
              static_cast<long long>(stats.subtreeMoves), static_cast<long long>(stats.finishingSwitches));
  if (!levelsFile.empty()) {
    std::ofstream out(levelsFile);
    for (const TLvlGraphLevel* level : graph->LevelList()) {
      out << level->Index() << ':';
      for (const TLvlGraphNode* node : level->NodeList()) out << ' ' << DotName(node);
      out << '\n';
    }
  }
  return 0;
}

}  // namespace
}  // namespace gozinto::bench

int main(int argc, char** argv) { return gozinto::bench::Run(argc, argv); }
