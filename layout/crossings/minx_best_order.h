#pragma once
// TMinXBestOrder: the best order seen by crossing minimisation, kept without copying the
// order at every store. Between two stores the best order is the current order with the
// exchanges made since the last store undone, so a store only forgets those exchanges.
// When they outnumber twice the node count the best order is written out into the levels'
// BestOrder once and nothing more is logged until the next store: every exchange costs
// O(1) amortised and memory stays linear in the node count.
//
// Contract: StoreCurrent makes the current order the best one; every exchange of two
// positions of a level's Nodes must be reported through Exchanged right after it is made;
// WriteOut leaves the best order in every level's BestOrder.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gozinto {

class TMinXLevel;
class TLvlGraphNode;

class TMinXBestOrder {
public:
  // The graph nodes of the levels' node numbers are their GraphNodes.
  TMinXBestOrder(std::vector<TMinXLevel>& levels, int64_t nodeCount);

  void StoreCurrent() {
    log_.clear();
    writtenOut_ = false;
  }
  void Exchanged(int32_t levelIndex, int32_t i, int32_t k) {
    if (writtenOut_) return;
    log_.push_back({levelIndex, i, k});
    if (log_.size() > maxLog_) WriteOut();
  }
  void WriteOut();

private:
  struct TExchange {
    int32_t level;
    int32_t i;
    int32_t k;
  };
  std::vector<TMinXLevel>& levels_;
  std::vector<TExchange> log_;
  size_t maxLog_;
  bool writtenOut_ = false;  // the levels' BestOrder holds the best order
};

}  // namespace gozinto
