/*
 * Rebuilds the best order from the current one by undoing the logged exchanges.
 */
#include "layout/crossings/minx_best_order.h"

#include <utility>

#include "layout/crossings/minx_graph.h"

namespace gozinto {

TMinXBestOrder::TMinXBestOrder(std::vector<TMinXLevel>& levels, int64_t nodeCount)
    : levels_(levels), maxLog_(static_cast<size_t>(2 * nodeCount + 64)) {}

void TMinXBestOrder::WriteOut() {
  if (writtenOut_) return;
  for (TMinXLevel& level : levels_) {
    level.BestOrder.resize(level.Nodes.size());
    for (size_t k = 0; k < level.Nodes.size(); ++k)
      level.BestOrder[k] = level.GraphNodes[static_cast<size_t>(level.Nodes[k] - level.FirstNumber)];
  }
  // Newest first, since exchanges overlap: A B C swapped at 0,1 and then 1,2 gives B C A, and only
  // undoing 1,2 before 0,1 restores A B C.
  for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
    std::vector<TLvlGraphNode*>& order = levels_[static_cast<size_t>(it->level)].BestOrder;
    std::swap(order[static_cast<size_t>(it->i)], order[static_cast<size_t>(it->k)]);
  }
  log_.clear();
  writtenOut_ = true;
}

}  // namespace gozinto
