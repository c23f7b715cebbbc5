#pragma once
// Fixtures shared by the tests: graphs written in the input's own format, one-line
// describers of a whole layering, and a recorder of the graph's reports.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graph/lvl_graph.h"

namespace gozinto::test {

// A graph read from lines in the input format ("Car;Wheel\nCar;Axle").
std::unique_ptr<TLvlGraph> MakeGraph(const std::string& lines);

// "0: Wheel Axle | 1: Car"; hidden nodes show as "#<node index>".
std::string DescribeLevels(const TLvlGraph& graph);

// "Wheel->Car Axle->Car*" over all out-edges in node order; '*' marks back edges.
std::string DescribeEdges(const TLvlGraph& graph);

std::string NodeName(const TLvlGraphNode* node);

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
