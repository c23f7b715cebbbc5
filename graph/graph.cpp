#include "graph/graph.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "graph/edge.h"
#include "graph/element_pool.h"
#include "graph/error.h"
#include "graph/find_nodes.h"
#include "graph/level.h"
#include "graph/node.h"

namespace gozinto {

namespace {

unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

}  // namespace

bool SameCaption(std::string_view a, std::string_view b, bool caseSensitive) {
  if (a.size() != b.size()) return false;
  if (caseSensitive) return a == b;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool TNodeIdentityLess::operator()(const TLvlGraphNode* a, const TLvlGraphNode* b) const {
  return a->Serial() < b->Serial();
}

namespace {

// 'a'..'z' of eight bytes at once turned into 'A'..'Z', every other byte kept.
uint64_t FoldAsciiWord(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const uint64_t low7 = word & ~kHigh;
  const uint64_t atLeastA = low7 + kOnes * (0x80 - 'a');
  const uint64_t aboveZ = low7 + kOnes * (0x80 - 'z' - 1);
  const uint64_t lower = atLeastA & ~aboveZ & ~word & kHigh;
  return word ^ (lower >> 2);
}

uint64_t MixBits(uint64_t value) {
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdull;
  value ^= value >> 33;
  value *= 0xc4ceb9fe1a85ec53ull;
  value ^= value >> 33;
  return value;
}

}  // namespace

uint64_t TLvlGraph::CaptionHash(std::string_view caption) {
  // Eight folded bytes per step: captions that differ only in the case of ASCII letters
  // hash alike.
  uint64_t hash = caption.size() * 0x9e3779b97f4a7c15ull;
  size_t i = 0;
  for (; i + 8 <= caption.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, caption.data() + i, 8);
    hash = (hash ^ FoldAsciiWord(word)) * 0x9fb21c651e98df25ull;
    hash ^= hash >> 29;
  }
  if (i < caption.size()) {
    uint64_t word = 0;
    std::memcpy(&word, caption.data() + i, caption.size() - i);
    hash = (hash ^ FoldAsciiWord(word)) * 0x9fb21c651e98df25ull;
  }
  return MixBits(hash);
}

uint64_t TLvlGraph::EdgeHash(const TLvlGraphNode* source, const TLvlGraphNode* target) {
  const auto a = reinterpret_cast<uintptr_t>(source);
  const auto b = reinterpret_cast<uintptr_t>(target);
  return MixBits(a * 0x9e3779b97f4a7c15ull ^ b);
}

uint64_t TLvlGraph::TCaptionHashOf::operator()(const TLvlGraphNode* node) const {
  return CaptionHash(node->Caption());
}

uint64_t TLvlGraph::TEdgeHashOf::operator()(const TLvlGraphEdge* edge) const {
  return EdgeHash(edge->Source(), edge->Target());
}

TLvlGraph::TLvlGraph()
    : nodePool_(TElementPool::Create(sizeof(TLvlGraphNode))), edgePool_(TElementPool::Create(sizeof(TLvlGraphEdge))) {
  // Factories run with this class's access to the protected constructors.
  EdgeFactory = [this](TLvlGraphNode* source, TLvlGraphNode* target) {
    if (source->Graph() != this || target->Graph() != this) edgePoolLent_ = true;
    return std::unique_ptr<TLvlGraphEdge>(new (edgePool_) TLvlGraphEdge(source, target));
  };
  LevelFactory = [](TLvlGraph& graph, int32_t index) {
    return std::unique_ptr<TLvlGraphLevel>(new TLvlGraphLevel(graph, index));
  };
  NodeFactory = [](TLvlGraph& graph, const std::string& caption, TLvlGraphLevel* level) {
    return std::unique_ptr<TLvlGraphNode>(new (graph.nodePool_) TLvlGraphNode(graph, caption, level));
  };
}

TLvlGraph::~TLvlGraph() {
  Clear();
  TElementPool::Release(nodePool_);
  TElementPool::Release(edgePool_);
}

void TLvlGraph::SetLevelCount(int32_t value) {
  if (value < 1) throw ELvlGraphError("at least one level");
  while (LevelCount() < value) {
    TLvlGraphLevel* level = LevelFactory(*this, LevelCount()).release();
    levels_.Add(level);
    StructureChanged(level, soInsert);
  }
  while (LevelCount() > value) DestroyTopLevel();
}

void TLvlGraph::DestroyTopLevel() {
  TLvlGraphLevel* level = levels_.Last();
  // Its nodes go to the end of level 0 in their old order. Level 0 itself is only
  // destroyed by Clear, after every node is gone.
  if (level->index_ != 0) {
    TLvlGraphLevel* first = levels_[0];
    for (TLvlGraphNode* node : level->nodes_) {
      node->level_ = first;
      first->nodes_.Add(node);
    }
    level->nodes_.Clear();
    ++nodeOrderSerial_;
  }
  if (levels_[level->index_] != level) throw ELvlGraphError("inconsistency");
  std::unique_ptr<TLvlGraphLevel> owned(level);
  levels_.Delete(level->index_);
  for (int32_t i = level->index_; i < LevelCount(); ++i) levels_[i]->index_ = i;
  StructureChanged(level, soRemove);
}

TLvlGraphNode* TLvlGraph::NewestWithCaption(std::string_view caption, uint64_t hash) const {
  if (clearing_) [[unlikely]] {
    for (int32_t i = NodeCount() - 1; i >= 0; --i)
      if (SameCaption(nodes_[i]->Caption(), caption, false)) return nodes_[i];
    return nullptr;
  }
  if (caption.empty()) [[unlikely]]
    return NewestWithEmptyCaption();
  return captionIndex_.Find(
      hash, [caption](const TLvlGraphNode* node) { return SameCaption(node->Caption(), caption, false); });
}

TLvlGraphNode* TLvlGraph::NewestWithEmptyCaption() const {
  if (!newestEmptyCaptionKnown_) {
    newestEmptyCaption_ = nullptr;
    for (int32_t i = NodeCount() - 1; i >= 0 && !newestEmptyCaption_; --i)
      if (nodes_[i]->Caption().empty()) newestEmptyCaption_ = nodes_[i];
    newestEmptyCaptionKnown_ = true;
  }
  return newestEmptyCaption_;
}

TLvlGraphNode* TLvlGraph::GetNode(std::string_view caption, bool createIfNotExists) {
  return GetHashedNode(caption, CaptionHash(caption), createIfNotExists);
}

TLvlGraphNode* TLvlGraph::GetHashedNode(std::string_view caption, uint64_t hash, bool createIfNotExists) {
  TLvlGraphNode* newest = NewestWithCaption(caption, hash);
  if (newest && !caseSensitive_) return newest;
  for (TLvlGraphNode* node = newest; node; node = node->OlderSameCaption())
    if (node->Caption() == caption) return node;
  if (!createIfNotExists) return nullptr;
  if (LevelCount() == 0) SetLevelCount(1);
  std::unique_ptr<TLvlGraphNode> node = NodeFactory(*this, std::string(caption), levels_[0]);
  // A derived factory is free to caption its node otherwise; the index goes by the node.
  if (node->Caption() != caption) {
    hash = CaptionHash(node->Caption());
    newest = NewestWithCaption(node->Caption(), hash);
  }
  return AddNode(std::move(node), hash, newest);
}

TLvlGraphNode* TLvlGraph::AddNode(std::unique_ptr<TLvlGraphNode> owned, uint64_t hash, TLvlGraphNode* newest) {
  TLvlGraphNode* node = owned.release();
  CheckOwnNode(node);
  node->serial_ = nextNodeSerial_++;
  ++captionLookupSerial_;
  nodes_.Add(node);
  if (node->Caption().empty()) {
    newestEmptyCaption_ = node;
    newestEmptyCaptionKnown_ = true;
  } else if (newest) {
    if (!clearing_) captionIndex_.Replace(newest, hash, node);
    newest->Extra().newerSameCaption = node;
    node->Extra().olderSameCaption = newest;
  } else if (!clearing_) {
    captionIndex_.Insert(node, hash);
  }
  StructureChanged(node, soInsert);
  return node;
}

void TLvlGraph::UnregisterNode(TLvlGraphNode* node) {
  if (!nodes_.Remove(node)) return;
  ++captionLookupSerial_;
  if (node->Caption().empty()) {
    if (node == newestEmptyCaption_) {
      newestEmptyCaption_ = nullptr;
      newestEmptyCaptionKnown_ = false;
    }
  } else {
    TLvlGraphNode* older = node->OlderSameCaption();
    TLvlGraphNode* newer = node->NewerSameCaption();
    if (older) older->extra_->newerSameCaption = newer;
    if (newer) {
      newer->extra_->olderSameCaption = older;
    } else if (!clearing_) {
      const uint64_t hash = CaptionHash(node->Caption());
      if (older)
        captionIndex_.Replace(node, hash, older);
      else
        captionIndex_.Erase(node, hash);
    }
    if (node->extra_) node->extra_->olderSameCaption = node->extra_->newerSameCaption = nullptr;
  }
  node->inGraph_ = 0;
  StructureChanged(node, soRemove);
}

TLvlGraphEdge* TLvlGraph::GetEdge(std::string_view sourceCaption, std::string_view targetCaption,
                                  bool createIfNotExists) {
  TLvlGraphNode* source = GetNode(sourceCaption, createIfNotExists);
  if (!source) return nullptr;
  TLvlGraphNode* target = GetNode(targetCaption, createIfNotExists);
  if (!target) return nullptr;
  return GetEdge(source, target, createIfNotExists);
}

TLvlGraphEdge* TLvlGraph::GetEdge(TLvlGraphNode* source, TLvlGraphNode* target,
                                  bool createIfNotExists) {
  TLvlGraphEdge* edge = source->FindOutEdge(target);
  if (!edge && createIfNotExists) {
    edge = EdgeFactory(source, target).release();
    CheckOwnEdge(edge);
    IndexEdge(edge);
    StructureChanged(edge, soInsert);
  }
  return edge;
}

TLvlGraphEdge* TLvlGraph::CreateNewEdge(TLvlGraphNode* source, TLvlGraphNode* target) {
  TLvlGraphEdge* edge = EdgeFactory(source, target).release();
  CheckOwnEdge(edge);
  if (!clearing_ && !edgeIndexDropped_) edgeIndex_.Insert(edge, EdgeHash(source, target));
  StructureChanged(edge, soInsert);
  return edge;
}

TLvlGraphEdge* TLvlGraph::FindIndexedEdge(const TLvlGraphNode* source,
                                          const TLvlGraphNode* target) const {
  if (clearing_) [[unlikely]] {
    const int32_t index = source->IndexOfOutEdge(target);
    return index < 0 ? nullptr : source->OutEdges(index);
  }
  if (edgeIndexDropped_) [[unlikely]]
    RebuildEdgeIndex();
  return edgeIndex_.Find(EdgeHash(source, target), [source, target](const TLvlGraphEdge* edge) {
    return edge->Source() == source && edge->Target() == target;
  });
}

void TLvlGraph::IndexEdge(TLvlGraphEdge* edge) {
  // A second edge between the same nodes stays out of the index: lookups find the first.
  if (!clearing_ && !FindIndexedEdge(edge->Source(), edge->Target()))
    edgeIndex_.Insert(edge, EdgeHash(edge->Source(), edge->Target()));
}

void TLvlGraph::UnindexEdge(TLvlGraphEdge* edge) {
  if (!clearing_ && !edgeIndexDropped_) edgeIndex_.Erase(edge, EdgeHash(edge->Source(), edge->Target()));
}

void TLvlGraph::DropEdgeIndex() {
  edgeIndex_.Clear();
  edgeIndexDropped_ = true;
}

void TLvlGraph::RebuildEdgeIndex() const {
  // Half built, it would be built again on top of itself: it goes away on every way out.
  struct TUnfinished {
    TPointerIndex<TLvlGraphEdge, TEdgeHashOf>& index;
    bool done = false;
    ~TUnfinished() {
      if (!done) index.Clear();
    }
  } unfinished{edgeIndex_};
  size_t edges = 0;
  for (const TLvlGraphNode* node : nodes_) edges += static_cast<size_t>(node->OutEdgeCount());
  edgeIndex_.Reserve(edges);
  // Two edges between the same nodes are two entries of the source's out-list; only a list
  // that has such a pair needs a lookup per edge to index the first of them alone.
  std::vector<const TLvlGraphNode*> targets;
  for (const TLvlGraphNode* node : nodes_) {
    const std::span<TLvlGraphEdge* const> list = node->OutEdgeList().Items();
    bool twice = false;
    if (list.size() > 1) {
      targets.clear();
      for (const TLvlGraphEdge* edge : list) targets.push_back(edge->Target());
      std::sort(targets.begin(), targets.end());
      twice = std::adjacent_find(targets.begin(), targets.end()) != targets.end();
    }
    for (TLvlGraphEdge* edge : list) {
      const uint64_t hash = EdgeHash(node, edge->Target());
      if (twice && edgeIndex_.Find(hash, [node, edge](const TLvlGraphEdge* other) {
            return other->Source() == node && other->Target() == edge->Target();
          }))
        continue;
      edgeIndex_.Insert(edge, hash);
    }
  }
  unfinished.done = true;
  edgeIndexDropped_ = false;
}

void TLvlGraph::CountEdgeListChange(const TLvlGraphNode* source, const TLvlGraphNode* target) {
  TLvlGraph* sourceGraph = source->Graph();
  TLvlGraph* targetGraph = target->Graph();
  if (sourceGraph) ++sourceGraph->edgeListSerial_;
  if (targetGraph && targetGraph != sourceGraph) ++targetGraph->edgeListSerial_;
}

TLvlGraphNode* TLvlGraph::CreateHiddenNode(int32_t levelIndex) {
  std::unique_ptr<TLvlGraphNode> node = NodeFactory(*this, std::string(), levels_[levelIndex]);
  node->SetVisible(false);
  // The empty caption needs no lookup; a derived factory may caption the node otherwise.
  if (node->Caption().empty()) return AddNode(std::move(node), 0, nullptr);
  const uint64_t hash = CaptionHash(node->Caption());
  TLvlGraphNode* newest = NewestWithCaption(node->Caption(), hash);
  return AddNode(std::move(node), hash, newest);
}

void TLvlGraph::ClearSelection() {
  while (firstSelected_) firstSelected_->SetSelected(false);
}

void TLvlGraph::AppendSelected(TLvlGraphNode* node) {
  node->Extra().prevSelected = lastSelected_;
  if (lastSelected_)
    lastSelected_->Extra().nextSelected = node;
  else
    firstSelected_ = node;
  lastSelected_ = node;
}

void TLvlGraph::UnlinkSelected(TLvlGraphNode* node) {
  TLvlGraphNode::TExtra& links = node->Extra();
  if (links.prevSelected)
    links.prevSelected->Extra().nextSelected = links.nextSelected;
  else
    firstSelected_ = links.nextSelected;
  if (links.nextSelected)
    links.nextSelected->Extra().prevSelected = links.prevSelected;
  else
    lastSelected_ = links.prevSelected;
  links.prevSelected = nullptr;
  links.nextSelected = nullptr;
}

void TLvlGraph::CheckOwnNode(const TLvlGraphNode* node) {
  if (typeid(*node) != typeid(TLvlGraphNode) || !nodePool_->Holds(node) || node->Graph() != this)
    ownElementsOnly_ = false;
}

void TLvlGraph::CheckOwnEdge(const TLvlGraphEdge* edge) {
  if (typeid(*edge) != typeid(TLvlGraphEdge) || !edgePool_->Holds(edge)) ownElementsOnly_ = false;
  // An edge to a node of another graph (which the callers promise not to make) has to leave
  // that node's list when either graph goes: neither may drop it unseen.
  for (const TLvlGraphNode* end : {edge->Source(), edge->Target()}) {
    TLvlGraph* graph = end->Graph();
    if (graph == this) continue;
    ownElementsOnly_ = false;
    if (graph) graph->ownElementsOnly_ = false;
  }
}

bool TLvlGraph::CanDropElements() const {
  // A derived node or edge keeps its destructor, run the usual way, and a report handler
  // sees every element go, in order, with the graph as it is at that moment.
  return ownElementsOnly_ && !edgePoolLent_ && !OnStructureChanged &&
         !(firstSelected_ && (OnInvalidate || OnSelectionChanged)) &&
         nodePool_->Live() == static_cast<size_t>(NodeCount());
}

void TLvlGraph::DropElements() {
  // Nothing outside the graph sees the nodes and edges go and they all go together: what
  // destroying them one by one does to the lists, indexes and pools is done once for all.
  // A node still frees what it owns (caption, edge lists, extra fields); a plain edge owns
  // nothing and is not even visited, so the edges' memory, read at random places when they
  // leave the lists of both their ends, stays untouched.
  const int64_t nodes = NodeCount();
  int64_t edges = 0;
  dropping_ = true;
  for (TLvlGraphNode* node : nodes_) {
    edges += node->OutEdgeCount();
    node->~TLvlGraphNode();
  }
  dropping_ = false;
  nodes_.Clear();
  for (TLvlGraphLevel* level : levels_) level->nodes_.Clear();
  nodePool_->FreeAll();
  edgePool_->FreeAll();
  captionIndex_.Clear();
  edgeIndex_.Clear();
  edgeIndexDropped_ = false;  // no edge is left to index
  edgeData_.clear();
  firstSelected_ = lastSelected_ = nullptr;
  highlightedEdges_ = 0;
  newestEmptyCaption_ = nullptr;
  newestEmptyCaptionKnown_ = true;
  // The counts the one-by-one way leaves: Clear's own step, two per node and one per edge.
  nodeOrderSerial_ += static_cast<uint64_t>(1 + 2 * nodes + edges);
  edgeListSerial_ += static_cast<uint64_t>(edges);
}

void TLvlGraph::Clear() {
  ++captionLookupSerial_;
  if (CanDropElements())
    DropElements();
  else
    DestroyElements();
  while (LevelCount() > 0) DestroyTopLevel();
  ownElementsOnly_ = true;
}

void TLvlGraph::DestroyElements() {
  // Each node leaves its level's list as it goes. Put into the nodes' own order first, every
  // level then loses its last entry each time, instead of searching a list as wide as the
  // level for each of its nodes. The reports come in the same order either way.
  std::vector<std::vector<TLvlGraphNode*>> lists(static_cast<size_t>(LevelCount()));
  for (TLvlGraphNode* node : nodes_) lists[static_cast<size_t>(node->level_->index_)].push_back(node);
  for (TLvlGraphLevel* level : levels_) level->nodes_.Assign(std::move(lists[static_cast<size_t>(level->index_)]));
  ++nodeOrderSerial_;
  // The indexes go at once instead of entry by entry, which would be a probe at a random
  // place of a table as large as the graph for every node and edge.
  captionIndex_.Clear();
  edgeIndex_.Clear();
  edgeIndexDropped_ = false;  // no edge is left to index
  clearing_ = true;
  struct TClearing {
    bool& flag;
    ~TClearing() { flag = false; }
  } clearing{clearing_};
  while (NodeCount() > 0) delete nodes_.Last();
  clearing_ = false;
}

void TLvlGraph::Invalidate() {
  if (OnInvalidate) OnInvalidate(this);
}

void TLvlGraph::SelectionChanged() {
  Invalidate();
  if (OnSelectionChanged) OnSelectionChanged(this);
}

void TLvlGraph::StructureChanged(TLvlGraphElement* element, TStructureOperation operation) {
  ++nodeOrderSerial_;
  if (OnStructureChanged) OnStructureChanged(this, element, operation);
}

void TLvlGraph::MoveNodesToLevels(const std::vector<TLvlGraphLevel*>& newLevels) {
  if (static_cast<int64_t>(newLevels.size()) != NodeCount()) RaiseListIndexError(newLevels.size());
  for (int32_t i = 0; i < NodeCount(); ++i) {
    TLvlGraphLevel* level = newLevels[i];
    if (!level) throw ELvlGraphError("node needs a level");
    if (level->Graph() != this) throw ELvlGraphError("wrong graph");
  }
  // The level each listed node moves to. Nodes are numbered in creation order, so while none
  // has been destroyed a node's serial gives its index without a map of every node.
  const uint64_t base = NodeCount() > 0 ? nodes_[0]->serial_ : 0;
  const bool dense = NodeCount() > 0 && nodes_.Last()->serial_ - base == static_cast<uint64_t>(NodeCount() - 1);
  std::unordered_map<const TLvlGraphNode*, TLvlGraphLevel*> target;
  if (!dense) {
    target.reserve(newLevels.size());
    for (int32_t i = 0; i < NodeCount(); ++i) target.emplace(nodes_[i], newLevels[i]);
  }
  auto targetOf = [&](const TLvlGraphNode* node) {
    if (dense) {
      const uint64_t index = node->serial_ - base;
      if (index < static_cast<uint64_t>(NodeCount()) && nodes_[static_cast<int32_t>(index)] == node)
        return newLevels[index];
    }
    return target.at(node);  // raises for a listed node that is not in the graph
  };
  std::vector<std::vector<TLvlGraphNode*>> lists(LevelCount());
  for (TLvlGraphLevel* level : levels_)
    for (TLvlGraphNode* node : level->nodes_)
      if (targetOf(node) == level) lists[level->index_].push_back(node);
  for (int32_t i = 0; i < NodeCount(); ++i) {
    TLvlGraphNode* node = nodes_[i];
    if (node->level_ == newLevels[i]) continue;
    node->level_ = newLevels[i];
    lists[node->level_->index_].push_back(node);
  }
  for (TLvlGraphLevel* level : levels_) level->nodes_.Assign(std::move(lists[level->index_]));
  ++geometrySerial_;
  ++nodeOrderSerial_;
}

}  // namespace gozinto
