#include "layout/hit_index.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <queue>
#include <span>
#include <system_error>
#include <utility>

#include "graph/rounding.h"

namespace gozinto {

int32_t PointPointDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t dx = int64_t{x2} - x1;
  const int64_t dy = int64_t{y1} - y2;
  const double length = std::sqrt(static_cast<double>(dx * dx + dy * dy));
  return static_cast<int32_t>(std::min(std::nearbyint(length + 0.5), 2147483647.0));
}

int32_t PointChordDistance(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t d = PointPointDistance(x, y, x1, y1);
  if (d <= 1) return d;
  d = std::min(d, PointPointDistance(x, y, x2, y2));
  if (d <= 1) return d;
  const auto fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  const auto fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  float footX, footY;
  if (std::abs(int64_t{x1} - x2) <= 1) {
    footX = fx1;
    footY = fy;
  } else if (std::abs(int64_t{y1} - y2) <= 1) {
    footX = fx;
    footY = fy1;
  } else {
    const float m = (fy2 - fy1) / (fx2 - fx1);
    const float b = fy1 - fx1 * m;
    const float m2 = -1.0f / m;
    const float b2 = fy - fx * m2;
    footX = (b2 - b) / (m - m2);
    footY = footX * m + b;
  }
  if (x1 < x2 && (footX < fx1 || footX > fx2)) return d;
  if (x1 > x2 && (footX > fx1 || footX < fx2)) return d;
  const float p = std::sqrt((fx - footX) * (fx - footX) + (fy - footY) * (fy - footY));
  return std::min(d, RoundHalfEven(p));
}

TLvlGraphNode* ScanNodeAt(const TLvlGraph& graph, int64_t x, int64_t y, int32_t nodeWidth) {
  for (int32_t l = graph.LevelCount() - 1; l >= 0; --l) {
    const TLvlGraphLevel* level = graph.Levels(l);
    if (x < level->DrawPosition() || x >= int64_t{level->DrawPosition()} + nodeWidth) continue;
    for (int32_t n = level->Count() - 1; n >= 0; --n) {
      TLvlGraphNode* node = level->Nodes(n);
      if (node->Visible() && node->DrawPosition() <= y && y < node->DrawPositionEnd()) return node;
    }
  }
  return nullptr;
}

TLvlGraphEdge* ScanEdgeAt(const TLvlGraph& graph, int32_t x, int32_t y, int32_t& distance) {
  distance = std::numeric_limits<int32_t>::max();
  TLvlGraphEdge* result = nullptr;
  for (int32_t l = graph.LevelCount() - 1; l >= 0; --l) {
    const TLvlGraphLevel* level = graph.Levels(l);
    for (int32_t n = level->Count() - 1; n >= 0; --n) {
      const TLvlGraphNode* node = level->Nodes(n);
      for (int32_t e = node->OutEdgeCount() - 1; e >= 0; --e) {
        TLvlGraphEdge* edge = node->OutEdges(e);
        const TRect32 at = edge->DrawnAt();
        const int32_t d = PointChordDistance(x, y, at.left, at.top, at.right, at.bottom);
        if (d < distance) {
          distance = d;
          result = edge;
        }
      }
    }
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// Nodes: per level, the column's height cut at every node's top and bottom into pieces, each
// piece knowing the node a scan from the level's last node would meet first there.

struct THitIndex::TLevelSpans {
  std::vector<const TLvlGraphNode*> nodes;  // as built, for NodesMatch
  std::vector<int32_t> tops;
  std::vector<int64_t> ends;
  std::vector<bool> visible;
  std::vector<int64_t> cuts;            // ascending
  std::vector<TLvlGraphNode*> winners;  // winners[k] holds cuts[k] <= y < cuts[k + 1]
};

namespace {

// How far ahead of the one read a node's memory is loaded.
constexpr size_t kNodesAhead = 8;

// From the level's nodes' spans and visibility as gathered (not read from the nodes again: on
// a large graph each node is a cache miss).
void BuildSpans(const TLvlGraphLevel& level, const std::vector<int32_t>& tops, const std::vector<int64_t>& ends,
                const std::vector<bool>& visible, std::vector<int64_t>& cuts, std::vector<TLvlGraphNode*>& winners) {
  struct TSpan {
    int64_t top, end;
    int32_t index;
  };
  std::vector<TSpan> spans;
  for (size_t n = 0; n < tops.size(); ++n)
    if (visible[n] && tops[n] < ends[n]) spans.push_back({tops[n], ends[n], static_cast<int32_t>(n)});
  cuts.clear();
  winners.clear();
  for (const TSpan& span : spans) cuts.push_back(span.top), cuts.push_back(span.end);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) { return a.top < b.top; });
  // The spans begun so far, the last in the level on top; ended ones leave once on top.
  auto later = [](const TSpan& a, const TSpan& b) { return a.index < b.index; };
  std::priority_queue<TSpan, std::vector<TSpan>, decltype(later)> open(later);
  size_t next = 0;
  for (size_t k = 0; k + 1 < cuts.size(); ++k) {
    while (next < spans.size() && spans[next].top <= cuts[k]) open.push(spans[next++]);
    while (!open.empty() && open.top().end <= cuts[k]) open.pop();
    winners.push_back(open.empty() ? nullptr : level.Nodes(open.top().index));
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Edges: a bounding-volume tree over the chords' boxes, each box widened by how far the
// single-precision distance can fall short of the true distance to the chord's box.
//
// Where the float computation takes the perpendicular's foot, the foot's x lies within the
// chord's x range (that is what it checks) and its y lies on the chord's line up to the
// rounding of the slope, the intercepts and the products: an error of at most a few units
// of the float's precision times (X × (1 + s) + Y), X and Y the largest coordinates
// involved, s the chord's steepness. Below 2^24 every coordinate converts to float exactly.
// The widening takes 32 units, eight times what the operations can add up to; the
// differential tests sweep steep chords at large coordinates against the scan.

namespace {

constexpr double kFloatUnit = 1.0 / 16777216.0;  // 2^-24
constexpr double kExactFloatLimit = 16777216.0;  // integers below convert to float exactly
constexpr int64_t kQueryMargin = 65536;
constexpr int32_t kLeafSize = 8;

struct TBox {
  double left, top, right, bottom;
};

double BoxDistance(const TBox& box, double x, double y) {
  const double dx = std::max({box.left - x, 0.0, x - box.right});
  const double dy = std::max({box.top - y, 0.0, y - box.bottom});
  return std::sqrt(dx * dx + dy * dy);
}

TBox Union(const TBox& a, const TBox& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

struct THitIndex::TChordTree {
  struct TNode {
    TBox box;
    int32_t first;   // leaf: first of `order`; inner: left child (right child follows the subtree)
    int32_t count;   // leaf: how many; inner: 0
    int32_t second;  // inner: right child
  };
  std::vector<TNode> nodes;
  std::vector<int32_t> order;  // edge positions, grouped by leaf
  std::vector<TBox> boxes;     // per edge position, widened
  // Chords one pixel wide or less: measured horizontally over any height, always candidates.
  std::vector<int32_t> vertical;
  // The absolute coordinates the widening allows for: larger ones are answered by the scan.
  int64_t limitX = 0, limitY = 0;
  int64_t maxX = 0, maxY = 0;

  // What the split reads of a box, kept beside its position so that the partitions move
  // these instead of looking every box up: twice its centre.
  struct TCentre {
    double x2, y2;
    int32_t position;
  };

  // The subtree over `order` from begin to end, built from the boxes' centres (which must
  // hold `order`'s positions there); its root's place in `nodes`.
  int32_t Split(std::vector<TCentre>& centres, int32_t begin, int32_t end) {
    const auto index = static_cast<int32_t>(nodes.size());
    nodes.push_back({});
    if (end - begin <= kLeafSize) {
      TBox box = boxes[centres[begin].position];
      for (int32_t i = begin; i < end; ++i) {
        order[i] = centres[i].position;
        if (i > begin) box = Union(box, boxes[order[i]]);
      }
      nodes[index].box = box;
      nodes[index].first = begin;
      nodes[index].count = end - begin;
      return index;
    }
    TBox spread{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int32_t i = begin; i < end; ++i) {
      const double cx = centres[i].x2 / 2, cy = centres[i].y2 / 2;
      spread = Union(spread, {cx, cy, cx, cy});
    }
    const bool alongX = spread.right - spread.left >= spread.bottom - spread.top;
    const int32_t middle = begin + (end - begin) / 2;
    std::nth_element(centres.begin() + begin, centres.begin() + middle, centres.begin() + end,
                     [alongX](const TCentre& a, const TCentre& b) { return alongX ? a.x2 < b.x2 : a.y2 < b.y2; });
    const int32_t left = Split(centres, begin, middle);
    const int32_t right = Split(centres, middle, end);
    // The union of the children's boxes is the union of all of them: min and max are exact.
    nodes[index].box = Union(nodes[left].box, nodes[right].box);
    nodes[index].first = left;
    nodes[index].count = 0;
    nodes[index].second = right;
    return index;
  }

  // Builds the tree over the chords, drawn with the offsets (offsetX, offsetY).
  void Build(const std::vector<TRect32>& chords, int64_t offsetX, int64_t offsetY) {
    for (const TRect32& c : chords) {
      maxX = std::max({maxX, std::abs(c.left + offsetX), std::abs(c.right + offsetX)});
      maxY = std::max({maxY, std::abs(c.top + offsetY), std::abs(c.bottom + offsetY)});
    }
    // Offsets and points up to the drawing's size and a margin beyond.
    limitX = maxX + kQueryMargin;
    limitY = maxY + kQueryMargin;
    boxes.resize(chords.size());
    for (size_t i = 0; i < chords.size(); ++i) {
      const TRect32& c = chords[i];
      const double x1 = static_cast<double>(c.left + offsetX), y1 = static_cast<double>(c.top + offsetY);
      const double x2 = static_cast<double>(c.right + offsetX), y2 = static_cast<double>(c.bottom + offsetY);
      const double dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
      if (dx <= 1) {
        vertical.push_back(static_cast<int32_t>(i));
        continue;
      }
      const double big = std::max(std::abs(x1), std::abs(x2)) + 2.0 * static_cast<double>(limitX);
      const double tall = std::max(std::abs(y1), std::abs(y2)) + 2.0 * static_cast<double>(limitY);
      const double pad = 4 + 32 * kFloatUnit * (big * (1 + dy / dx) + tall);
      boxes[i] = {std::min(x1, x2) - 1, std::min(y1, y2) - pad, std::max(x1, x2) + 1, std::max(y1, y2) + pad};
      order.push_back(static_cast<int32_t>(i));
    }
    if (!order.empty()) Split();
  }

  // The tree over every position in `order`.
  void Split() {
    std::vector<TCentre> centres(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
      const TBox& b = boxes[order[i]];
      centres[i] = {b.left + b.right, b.top + b.bottom, order[i]};
    }
    Split(centres, 0, static_cast<int32_t>(order.size()));
  }
};

// A chord tree being built: its thread's end, and the tree once it has ended.
struct THitIndex::TPendingTree {
  TChordTree tree;
  std::future<void> done;
};

THitIndex::THitIndex() = default;

THitIndex::~THitIndex() {
  if (pending_ && pending_->done.valid()) pending_->done.wait();  // it reads chords_
}

void THitIndex::Follow(const TLvlGraph& graph, int64_t offsetX, int64_t offsetY) {
  if (followed_ && followedSerial_ == graph.GeometrySerial() && followedX_ == offsetX && followedY_ == offsetY) return;
  if (!NodesMatch(graph)) BuildNodes(graph);
  if (!EdgesMatch(graph, offsetX, offsetY)) BuildEdges(graph, offsetX, offsetY);
  Followed(graph, offsetX, offsetY);
}

void THitIndex::Follow(const TLvlGraph& graph, int64_t offsetX, int64_t offsetY,
                       const std::vector<TLvlGraphEdge*>& edges, const std::vector<TRect32>& chords) {
  if (followed_ && followedSerial_ == graph.GeometrySerial() && followedX_ == offsetX && followedY_ == offsetY) return;
  if (!NodesMatch(graph)) BuildNodes(graph);
  if (!ChordsMatch(edges, chords, offsetX, offsetY)) BuildChords(edges, chords, offsetX, offsetY);
  Followed(graph, offsetX, offsetY);
}

void THitIndex::Followed(const TLvlGraph& graph, int64_t offsetX, int64_t offsetY) {
  followed_ = true;
  followedSerial_ = graph.GeometrySerial();
  followedX_ = offsetX;
  followedY_ = offsetY;
}

void THitIndex::Clear() {
  if (pending_ && pending_->done.valid()) pending_->done.wait();
  pending_.reset();
  ClearNodes();
  edgesBuilt_ = false;
  edges_.clear();
  chords_.clear();
  tree_.clear();
}

void THitIndex::ClearNodes() {
  followed_ = false;
  nodesBuilt_ = false;
  levels_.clear();
  spans_.clear();
}

void THitIndex::BuildNodes(const TLvlGraph& graph) {
  ClearNodes();
  spans_.resize(graph.LevelCount());
  for (int32_t l = 0; l < graph.LevelCount(); ++l) {
    const TLvlGraphLevel* level = graph.Levels(l);
    levels_.push_back(level);
    TLevelSpans& spans = spans_[l];
    const std::span<TLvlGraphNode* const> nodes = level->NodeList().Items();
    spans.nodes.reserve(nodes.size());
    spans.tops.reserve(nodes.size());
    spans.ends.reserve(nodes.size());
    spans.visible.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
      // The nodes lie all over memory: each one's load is started a few nodes ahead.
      if (i + kNodesAhead < nodes.size()) __builtin_prefetch(nodes[i + kNodesAhead]);
      const TLvlGraphNode* node = nodes[i];
      spans.nodes.push_back(node);
      spans.tops.push_back(node->DrawPosition());
      spans.ends.push_back(node->DrawPositionEnd());
      spans.visible.push_back(node->Visible());
    }
    BuildSpans(*level, spans.tops, spans.ends, spans.visible, spans.cuts, spans.winners);
  }
  nodesBuilt_ = true;
}

bool THitIndex::NodesMatch(const TLvlGraph& graph) const {
  if (!nodesBuilt_ || static_cast<size_t>(graph.LevelCount()) != levels_.size()) return false;
  for (int32_t l = 0; l < graph.LevelCount(); ++l) {
    const TLvlGraphLevel* level = graph.Levels(l);
    const TLevelSpans& spans = spans_[l];
    if (level != levels_[l] || static_cast<size_t>(level->Count()) != spans.nodes.size()) return false;
    for (int32_t n = 0; n < level->Count(); ++n) {
      const TLvlGraphNode* node = level->Nodes(n);
      if (node != spans.nodes[n] || node->DrawPosition() != spans.tops[n] || node->DrawPositionEnd() != spans.ends[n] ||
          node->Visible() != spans.visible[n])
        return false;
    }
  }
  return true;
}

TLvlGraphNode* THitIndex::NodeAt(const TLvlGraph& graph, int64_t x, int64_t y, int32_t nodeWidth) const {
  if (!nodesBuilt_ || static_cast<size_t>(graph.LevelCount()) != levels_.size()) return ScanNodeAt(graph, x, y, nodeWidth);
  for (int32_t l = graph.LevelCount() - 1; l >= 0; --l) {
    const TLvlGraphLevel* level = graph.Levels(l);
    if (x < level->DrawPosition() || x >= int64_t{level->DrawPosition()} + nodeWidth) continue;
    const TLevelSpans& spans = spans_[l];
    const auto after = std::upper_bound(spans.cuts.begin(), spans.cuts.end(), y);
    if (after == spans.cuts.begin() || after == spans.cuts.end()) continue;
    if (TLvlGraphNode* node = spans.winners[after - spans.cuts.begin() - 1]) return node;
  }
  return nullptr;
}

void THitIndex::BuildEdges(const TLvlGraph& graph, int64_t offsetX, int64_t offsetY) {
  std::vector<TLvlGraphEdge*> edges;
  std::vector<TRect32> chords;
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (const TLvlGraphNode* node : level->NodeList())
      for (TLvlGraphEdge* edge : node->OutEdgeList()) {
        edges.push_back(edge);
        chords.push_back(edge->DrawnAt());
      }
  BuildChords(std::move(edges), std::move(chords), offsetX, offsetY);
}

void THitIndex::BuildChords(std::vector<TLvlGraphEdge*> edges, std::vector<TRect32> chords, int64_t offsetX,
                            int64_t offsetY) {
  Settle();
  followed_ = false;
  edgesBuilt_ = false;
  tree_.clear();
  edges_ = std::move(edges);
  chords_ = std::move(chords);
  offsetX_ = offsetX;
  offsetY_ = offsetY;
  // The tree is built beside the caller (a paint) from the chords, which stay as they are
  // until Settle: the first question waits for it, not the paint that rebuilt the index.
  pending_ = std::make_unique<TPendingTree>();
  const auto build = [tree = &pending_->tree, &chords = chords_, offsetX, offsetY] {
    tree->Build(chords, offsetX, offsetY);
  };
  try {
    pending_->done = std::async(std::launch::async, build);
  } catch (const std::system_error&) {
    build();  // no thread to be had: built here
  }
  edgesBuilt_ = true;
}

void THitIndex::Settle() const {
  if (!pending_) return;
  const std::unique_ptr<TPendingTree> pending = std::move(pending_);
  try {
    if (pending->done.valid()) pending->done.get();
  } catch (...) {
    edgesBuilt_ = false;  // answered by the scan
    throw;
  }
  tree_.push_back(std::move(pending->tree));
}

namespace {

// Whether chord `now` is chord `then` moved by (moveX, moveY).
bool MovedBy(const TRect32& now, const TRect32& then, int64_t moveX, int64_t moveY) {
  return now.left - int64_t{then.left} == moveX && now.right - int64_t{then.right} == moveX &&
         now.top - int64_t{then.top} == moveY && now.bottom - int64_t{then.bottom} == moveY;
}

}  // namespace

bool THitIndex::EdgesMatch(const TLvlGraph& graph, int64_t offsetX, int64_t offsetY) const {
  if (!edgesBuilt_) return false;
  // A chord drawn with other offsets has moved by their difference.
  const int64_t moveX = offsetX_ - offsetX, moveY = offsetY_ - offsetY;
  size_t i = 0;
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (const TLvlGraphNode* node : level->NodeList())
      for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
        if (i == edges_.size() || edges_[i] != edge) return false;
        if (!MovedBy(edge->DrawnAt(), chords_[i++], moveX, moveY)) return false;
      }
  return i == edges_.size();
}

bool THitIndex::ChordsMatch(const std::vector<TLvlGraphEdge*>& edges, const std::vector<TRect32>& chords,
                            int64_t offsetX, int64_t offsetY) const {
  if (!edgesBuilt_ || edges != edges_ || chords.size() != chords_.size()) return false;
  const int64_t moveX = offsetX_ - offsetX, moveY = offsetY_ - offsetY;
  for (size_t i = 0; i < chords.size(); ++i)
    if (!MovedBy(chords[i], chords_[i], moveX, moveY)) return false;
  return true;
}

TLvlGraphEdge* THitIndex::EdgeAt(const TLvlGraph& graph, int32_t x, int32_t y, int64_t offsetX, int64_t offsetY,
                                 int32_t& distance) const {
  Settle();
  if (!edgesBuilt_) return ScanEdgeAt(graph, x, y, distance);
  const TChordTree& tree = tree_.front();
  // Beyond the coordinates the widening allows for, or where floats no longer hold every
  // integer: the scan.
  if (std::abs(offsetX) > tree.limitX || std::abs(offsetY) > tree.limitY || std::abs(int64_t{x}) > tree.limitX ||
      std::abs(int64_t{y}) > tree.limitY || tree.maxX + std::abs(offsetX) >= kExactFloatLimit ||
      tree.maxY + std::abs(offsetY) >= kExactFloatLimit || std::abs(int64_t{x}) >= kExactFloatLimit ||
      std::abs(int64_t{y}) >= kExactFloatLimit)
    return ScanEdgeAt(graph, x, y, distance);
  // The point among the absolute chords.
  const auto px = static_cast<double>(x + offsetX), py = static_cast<double>(y + offsetY);
  distance = std::numeric_limits<int32_t>::max();
  int32_t best = -1;
  auto measure = [&](int32_t i) {
    const TRect32 at = edges_[i]->DrawnAt();
    const int32_t d = PointChordDistance(x, y, at.left, at.top, at.right, at.bottom);
    // The scan visits from the last edge: of equal distances the later position wins.
    if (d < distance || (d == distance && best >= 0 && i > best)) {
      distance = d;
      best = i;
    }
  };
  for (const int32_t i : tree.vertical) measure(i);
  // The float result lies at most two below the distance to a widened box (rounding).
  auto couldWin = [&](const TBox& box) { return BoxDistance(box, px, py) - 2 <= distance; };
  if (!tree.nodes.empty()) {
    std::vector<int32_t> stack{0};
    while (!stack.empty()) {
      const TChordTree::TNode& node = tree.nodes[stack.back()];
      stack.pop_back();
      if (!couldWin(node.box)) continue;
      if (node.count > 0) {
        for (int32_t k = node.first; k < node.first + node.count; ++k)
          if (couldWin(tree.boxes[tree.order[k]])) measure(tree.order[k]);
        continue;
      }
      // The nearer child first: its candidates narrow down the farther one's.
      const bool leftNearer = BoxDistance(tree.nodes[node.first].box, px, py) <= BoxDistance(tree.nodes[node.second].box, px, py);
      stack.push_back(leftNearer ? node.second : node.first);
      stack.push_back(leftNearer ? node.first : node.second);
    }
  }
  return best < 0 ? nullptr : edges_[best];
}

}  // namespace gozinto
