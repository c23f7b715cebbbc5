/*
 * Runs one crossing search on a temporary mirror of the graph and writes the best order found back
 * into the levels.
 */
#include "layout/crossings/minimize_crossings.h"

#include <algorithm>

#include "graph/lvl_graph.h"
#include "layout/crossings/minx_graph.h"

namespace gozinto {

void MinimizeCrossings(TLvlGraph& graph, TMinimizeCrossingsStats* stats, const TWorkWatch* watch,
                       std::mt19937* generator) {
  TMinimizeCrossingsStats result;
  if (graph.LevelCount() >= 2 && graph.NodeCount() >= 3) {
    TMinXGraph mirror(graph);
    mirror.UseWatch(watch);
    if (generator) mirror.UseGenerator(*generator);
    PollWork(watch);
    if (!mirror.Pairs.empty()) {
      result.searched = true;
      result.startCrossings = mirror.CrossingCount;
      // Stored unconditionally: BestCrossingCount starts at -1, which an only-if-better store
      // would take for a better count.
      mirror.StoreAsBest(false);
      mirror.Minimize();
      mirror.ApplyBestOrder();
      result.steps = mirror.Steps;
      result.switches = mirror.Switches;
      result.shuffles = mirror.Shuffles;
      result.passes = mirror.Passes;
      result.bestCrossings = mirror.BestCrossingCount;
    }
  }
  // Reached only when nothing threw, so a cancelled run leaves the caller's stats untouched.
  if (stats) *stats = result;
}

void TLvlGraph::MinimizeCrossings() { gozinto::MinimizeCrossings(*this, nullptr); }

}  // namespace gozinto
