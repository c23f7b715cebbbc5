#pragma once
// The test kit: fixture graphs in one notation, one-line describers of a whole layering, a
// recorder of the graph's reports, expected errors as one string, and a small stack for the
// no-recursion tests.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graph/lvl_graph.h"

namespace gozinto::test {

// Fixture graphs, in the input format: MakeGraph("Car;Wheel\nCar;Axle") is the edges
// Wheel->Car and Axle->Car. Where the levels are given too, MakeLayered("u v | a b",
// "u-b v-a") creates u and v on level 0 and a and b on level 1, in this order, then the
// edges u->b and v->a (source first, as DescribeEdges writes them).
std::unique_ptr<TLvlGraph> MakeGraph(const std::string& lines);
std::unique_ptr<TLvlGraph> MakeLayered(const std::string& levels, const std::string& edges);

// "0: Wheel Axle | 1: Car"; hidden nodes show as "#<node index>".
std::string DescribeLevels(const TLvlGraph& graph);

// "Wheel->Car Axle->Car*" over all out-edges in node order; '*' marks back edges.
std::string DescribeEdges(const TLvlGraph& graph);

std::string NodeName(const TLvlGraphNode* node);

// What `action` raises: `raised: "<message>"` for the model's error, `nothing raised`
// otherwise, so that one comparison checks that it raises and the exact message.
std::string ErrorOf(const std::function<void()>& action);

// Runs `action` on a thread with a stack of `stackBytes` and waits for it. A walk that
// recursed once per node overflows 256 KiB within a few thousand nodes (a frame costs well
// over 48 bytes, over 100 under the sanitizers), so a chain of 10,000 proves here what
// hundreds of thousands prove on the default 8 MiB stack.
void RunOnSmallStack(const std::function<void()>& action, size_t stackBytes = 256 * 1024);

// Records every report of a graph as text: "insert node x", "remove edge (x->y)",
// "insert level 0", "invalidate", "selection".
class TReportLog {
public:
  explicit TReportLog(TLvlGraph& graph);
  ~TReportLog();  // detaches from the graph, which may outlive the log
  std::vector<std::string> entries;
  void Clear() { entries.clear(); }

private:
  TLvlGraph& graph_;
  // A removed edge has lost its ends when it is reported: name it as it was inserted.
  std::map<const TLvlGraphElement*, std::string> edgeNames_;
};

}  // namespace gozinto::test
