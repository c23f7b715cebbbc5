#include "graph/graph.h"

#include "graph/edge.h"
#include "graph/error.h"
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

size_t TLvlGraph::TCaptionHash::operator()(std::string_view caption) const {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the folded bytes
  for (char c : caption) {
    hash ^= FoldAscii(static_cast<unsigned char>(c));
    hash *= 1099511628211ull;
  }
  return static_cast<size_t>(hash);
}

bool TLvlGraph::TCaptionEqual::operator()(std::string_view a, std::string_view b) const {
  return SameCaption(a, b, false);
}

size_t TLvlGraph::TEdgeKeyHash::operator()(const TEdgeKey& key) const {
  size_t h1 = std::hash<const void*>()(key.source);
  size_t h2 = std::hash<const void*>()(key.target);
  return h1 ^ (h2 + 0x9e3779b97f4a7c15ull + (h1 << 6) + (h1 >> 2));
}

TLvlGraph::TLvlGraph() {
  // Factories run with this class's access to the protected constructors.
  EdgeFactory = [](TLvlGraphNode* source, TLvlGraphNode* target) {
    return std::unique_ptr<TLvlGraphEdge>(new TLvlGraphEdge(source, target));
  };
  LevelFactory = [](TLvlGraph& graph, int32_t index) {
    return std::unique_ptr<TLvlGraphLevel>(new TLvlGraphLevel(graph, index));
  };
  NodeFactory = [](TLvlGraph& graph, const std::string& caption, TLvlGraphLevel* level) {
    return std::unique_ptr<TLvlGraphNode>(new TLvlGraphNode(graph, caption, level));
  };
}

TLvlGraph::~TLvlGraph() { Clear(); }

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
  }
  if (levels_[level->index_] != level) throw ELvlGraphError("inconsistency");
  std::unique_ptr<TLvlGraphLevel> owned(level);
  levels_.Delete(level->index_);
  for (int32_t i = level->index_; i < LevelCount(); ++i) levels_[i]->index_ = i;
  StructureChanged(level, soRemove);
}

TLvlGraphNode* TLvlGraph::GetNode(std::string_view caption, bool createIfNotExists) {
  auto found = captionIndex_.find(caption);
  if (found != captionIndex_.end()) {
    const std::vector<TLvlGraphNode*>& bucket = found->second;
    for (auto it = bucket.rbegin(); it != bucket.rend(); ++it)
      if (SameCaption((*it)->Caption(), caption, caseSensitive_)) return *it;
  }
  if (!createIfNotExists) return nullptr;
  if (LevelCount() == 0) SetLevelCount(1);
  return AddNode(NodeFactory(*this, std::string(caption), levels_[0]));
}

TLvlGraphNode* TLvlGraph::AddNode(std::unique_ptr<TLvlGraphNode> owned) {
  TLvlGraphNode* node = owned.release();
  node->serial_ = nextNodeSerial_++;
  nodes_.Add(node);
  captionIndex_.try_emplace(node->Caption()).first->second.push_back(node);
  StructureChanged(node, soInsert);
  return node;
}

void TLvlGraph::UnregisterNode(TLvlGraphNode* node) {
  if (!nodes_.Remove(node)) return;
  auto found = captionIndex_.find(std::string_view(node->Caption()));
  if (found != captionIndex_.end()) {
    std::vector<TLvlGraphNode*>& bucket = found->second;
    auto it = std::find(bucket.rbegin(), bucket.rend(), node);
    if (it != bucket.rend()) bucket.erase(std::next(it).base());
    if (bucket.empty()) captionIndex_.erase(found);
  }
  node->graph_ = nullptr;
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
    IndexEdge(edge);
    StructureChanged(edge, soInsert);
  }
  return edge;
}

TLvlGraphEdge* TLvlGraph::FindIndexedEdge(const TLvlGraphNode* source,
                                          const TLvlGraphNode* target) const {
  auto found = edgeIndex_.find(TEdgeKey{source, target});
  return found == edgeIndex_.end() ? nullptr : found->second;
}

void TLvlGraph::IndexEdge(TLvlGraphEdge* edge) {
  edgeIndex_.try_emplace(TEdgeKey{edge->Source(), edge->Target()}, edge);
}

void TLvlGraph::UnindexEdge(TLvlGraphEdge* edge) {
  auto found = edgeIndex_.find(TEdgeKey{edge->Source(), edge->Target()});
  if (found != edgeIndex_.end() && found->second == edge) edgeIndex_.erase(found);
}

TLvlGraphNode* TLvlGraph::CreateHiddenNode(int32_t levelIndex) {
  std::unique_ptr<TLvlGraphNode> node = NodeFactory(*this, std::string(), levels_[levelIndex]);
  node->SetVisible(false);
  return AddNode(std::move(node));
}

void TLvlGraph::ClearSelection() {
  while (firstSelected_) firstSelected_->SetSelected(false);
}

void TLvlGraph::AppendSelected(TLvlGraphNode* node) {
  node->prevSelected_ = lastSelected_;
  if (lastSelected_)
    lastSelected_->nextSelected_ = node;
  else
    firstSelected_ = node;
  lastSelected_ = node;
}

void TLvlGraph::UnlinkSelected(TLvlGraphNode* node) {
  if (node->prevSelected_)
    node->prevSelected_->nextSelected_ = node->nextSelected_;
  else
    firstSelected_ = node->nextSelected_;
  if (node->nextSelected_)
    node->nextSelected_->prevSelected_ = node->prevSelected_;
  else
    lastSelected_ = node->prevSelected_;
  node->prevSelected_ = nullptr;
  node->nextSelected_ = nullptr;
}

void TLvlGraph::Clear() {
  while (NodeCount() > 0) delete nodes_.Last();
  while (LevelCount() > 0) DestroyTopLevel();
}

void TLvlGraph::Invalidate() {
  if (OnInvalidate) OnInvalidate(this);
}

void TLvlGraph::SelectionChanged() {
  Invalidate();
  if (OnSelectionChanged) OnSelectionChanged(this);
}

void TLvlGraph::StructureChanged(TLvlGraphElement* element, TStructureOperation operation) {
  if (OnStructureChanged) OnStructureChanged(this, element, operation);
}

void TLvlGraph::MoveNodesToLevels(const std::vector<TLvlGraphLevel*>& newLevels) {
  if (static_cast<int64_t>(newLevels.size()) != NodeCount()) RaiseListIndexError(newLevels.size());
  std::unordered_map<const TLvlGraphNode*, TLvlGraphLevel*> target;
  target.reserve(newLevels.size());
  for (int32_t i = 0; i < NodeCount(); ++i) {
    TLvlGraphLevel* level = newLevels[i];
    if (!level) throw ELvlGraphError("node needs a level");
    if (level->Graph() != this) throw ELvlGraphError("wrong graph");
    target.emplace(nodes_[i], level);
  }
  std::vector<std::vector<TLvlGraphNode*>> lists(LevelCount());
  for (TLvlGraphLevel* level : levels_)
    for (TLvlGraphNode* node : level->nodes_)
      if (target.at(node) == level) lists[level->index_].push_back(node);
  for (int32_t i = 0; i < NodeCount(); ++i) {
    TLvlGraphNode* node = nodes_[i];
    if (node->level_ == newLevels[i]) continue;
    node->level_ = newLevels[i];
    lists[node->level_->index_].push_back(node);
  }
  for (TLvlGraphLevel* level : levels_) level->nodes_.Assign(std::move(lists[level->index_]));
  ++geometrySerial_;
}

}  // namespace gozinto
