/*
 * Holds the quantities of a bill of materials and builds its part-to-assembly links from a graph.
 * Quantities are keyed by the pair (part, assembly) and come either from a second pass over the
 * text or from a hook called while the reader makes the edges. BuildBom then numbers the visible
 * nodes, follows chains of hidden nodes to their visible ends, and stores each link twice, by
 * assembly and by part. The quantities must be complete before that call, and the graph must
 * outlive the result, which keeps pointers to it and its nodes.
 */
#include "bom/bom.h"

#include <algorithm>

#include "graph/edge.h"
#include "graph/error.h"
#include "graph/node.h"
#include "layout/edge_prefetch.h"
#include "layout/node_index.h"

namespace gozinto {

size_t TBomQuantities::TKeyHash::operator()(
    const std::pair<const TLvlGraphNode*, const TLvlGraphNode*>& key) const {
  const size_t a = std::hash<const void*>()(key.first), b = std::hash<const void*>()(key.second);
  // The two hashes are mixed unevenly because the order of the pair matters: a plain xor would
  // give (a, b) and (b, a) the same value.
  return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

const TQuantity* TBomQuantities::Find(const TLvlGraphNode* part, const TLvlGraphNode* assembly) const {
  auto it = map_.find({part, assembly});
  return it == map_.end() ? nullptr : &it->second;
}

// A later quantity for the same pair replaces the earlier one, so of duplicate lines the last with
// a quantity counts.
void TBomQuantities::Set(const TLvlGraphNode* part, const TLvlGraphNode* assembly, const TQuantity& quantity) {
  map_[{part, assembly}] = quantity;
}

namespace {

// The quantity a third field holds: the field as the reader read it (blanks, '+', a decimal
// comma), its digits kept exact. Nothing for a field that is none.
std::optional<TQuantity> FieldQuantity(std::string_view field, char separator) {
  const std::optional<std::string> number = QuantityNumber(field, separator);
  return number ? TQuantity::Parse(*number) : std::nullopt;
}

std::string InvalidQuantity(std::string_view field, size_t line, const std::string& fileName) {
  return "Invalid quantity \"" + std::string(field) + "\" in line " + std::to_string(line + 1) + " of \"" + fileName +
         "\"";
}

// The first three fields of a line split at every separator; returns how many there are (3
// for three or more).
size_t FirstFields(std::string_view line, char separator, std::string_view (&fields)[3]) {
  // "a;b" gives 2, and "a;b;3;x" gives 3 with "3" as the third field. Entries past the returned
  // count keep what the previous line left there, so callers must check the count before they read
  // the third.
  size_t count = 0, start = 0;
  while (count < 3) {
    const size_t end = line.find(separator, start);
    fields[count++] = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return count;
}

}  // namespace

TBomQuantities ReadQuantities(TLvlGraph& graph, std::string_view text, const TReadOptions& options) {
  TBomQuantities quantities;
  std::string_view fields[3];
  size_t i = 0;
  for (size_t start = 0, next = 0; start < text.size(); start = next, ++i) {
    const std::string_view line = NextLine(text, start, next);
    if (i == 0 && options.skipFirstLine) continue;
    if (FirstFields(line, options.separator, fields) < 3 || fields[2].empty()) continue;
    const std::optional<TQuantity> quantity = FieldQuantity(fields[2], options.separator);
    if (!quantity) throw ELvlGraphError(InvalidQuantity(fields[2], i, options.fileName));
    // The lookups pass false so as not to create nodes. The line names the assembly first and the
    // part second, the reverse of the key's order.
    const TLvlGraphNode* part = graph.GetNode(fields[1], false);
    const TLvlGraphNode* assembly = graph.GetNode(fields[0], false);
    if (part && assembly) quantities.Set(part, assembly, *quantity);
  }
  return quantities;
}

// The hook captures this object by address, so the taker must stay alive and in place until
// reading has ended.
TLineEdgeHook TQuantityTaker::Hook() {
  return [this](const TLvlGraphEdge& edge, std::string_view third, size_t line) { Line(edge, third, line); };
}

void TQuantityTaker::Line(const TLvlGraphEdge& edge, std::string_view third, size_t line) {
  // Only the first bad field is remembered, and lines after it are ignored. The error is held back
  // until Take throws it, so the reader is not interrupted.
  if (third.empty() || !error_.empty()) return;
  const std::optional<TQuantity> quantity = FieldQuantity(third, options_.separator);
  if (!quantity) {
    error_ = InvalidQuantity(third, line, options_.fileName);
    return;
  }
  quantities_.Set(edge.Source(), edge.Target(), *quantity);
}

// Call it once, after the reading: it moves the quantities out of the taker.
TBomQuantities TQuantityTaker::Take() {
  if (!error_.empty()) throw ELvlGraphError(error_);
  return std::move(quantities_);
}

const std::string& TBom::Caption(int32_t part) const { return Node(part)->Caption(); }

int32_t TBom::PartOf(const TLvlGraphNode* node) const { return partOf_ ? partOf_->Of(node) : -1; }

int32_t TBom::Find(std::string_view caption) const {
  // A linear search from the end: if several captions match under the graph's case rule, the part
  // with the highest index is returned.
  for (size_t i = nodes_.size(); i-- > 0;)
    if (SameCaption(nodes_[i]->Caption(), caption, graph_->CaseSensitive())) return static_cast<int32_t>(i);
  return -1;
}

// The start list has one entry more than there are parts, so start[i + 1] is valid for the last
// part too. Equal neighbours give an empty span.
std::span<const TBomLink> TBom::Slice(const std::vector<int32_t>& start, const std::vector<TBomLink>& links,
                                      int32_t index) {
  const auto i = static_cast<size_t>(index);
  return std::span<const TBomLink>(links.data() + start[i], static_cast<size_t>(start[i + 1] - start[i]));
}

TBom BuildBom(const TLvlGraph& graph, const TBomQuantities* quantities) {
  TBom bom;
  bom.graph_ = &graph;
  for (TLvlGraphNode* node : graph.NodeList())
    if (node->Visible()) bom.nodes_.push_back(node);
  bom.partOf_ = std::make_shared<const TNodeIndex>(graph, bom.nodes_);
  // The real edges as (part, assembly, quantity: null for one), in node and edge order.
  struct TRealEdge {
    int32_t part, assembly;
    const TQuantity* quantity;
  };
  std::vector<TRealEdge> edges;
  size_t outEdges = 0;
  for (const TLvlGraphNode* node : bom.nodes_) outEdges += static_cast<size_t>(node->OutEdgeCount());
  edges.reserve(outEdges);  // as many as there are, unless chains reach further
  TLvlGraphNodeArray reached;
  // Chains that share hidden nodes reach one end from several edges of one part.
  std::vector<int32_t> linkedFrom(bom.nodes_.size(), -1);
  TEdgePrefetch prefetch({.outEdges = true});
  for (int32_t part = 0; part < bom.PartCount(); ++part) {
    prefetch.Before(bom.nodes_, static_cast<size_t>(part));
    const TLvlGraphNode* node = bom.nodes_[static_cast<size_t>(part)];
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
      const bool direct = edge->Target()->Visible();
      if (direct) reached.assign(1, edge->Target());
      else edge->GetVisibleTargetNodes(reached);
      for (const TLvlGraphNode* target : reached) {
        const TQuantity* quantity = quantities ? quantities->Find(node, target) : nullptr;
        // When quantities are given, an end reached through hidden nodes is linked only if the
        // pair has a quantity. A direct edge is kept without one and counts as 1 below.
        if (!direct && quantities && !quantity) continue;
        const int32_t assembly = bom.PartOf(target);
        // One remembered part per assembly is enough to drop repeats, because the parts are
        // visited in ascending order and a part never comes back. No reset is needed between
        // parts.
        if (linkedFrom[static_cast<size_t>(assembly)] == part) continue;
        linkedFrom[static_cast<size_t>(assembly)] = part;
        edges.push_back({part, assembly, quantity});
      }
    }
  }
  // Both directions as compressed rows, filled by counting.
  const size_t n = bom.nodes_.size();
  bom.partsStart_.assign(n + 1, 0);
  bom.usedInStart_.assign(n + 1, 0);
  for (const TRealEdge& e : edges) {
    // Counts go one place to the right so that the running sum turns them into starts. With four
    // nodes and the edges 0 to 2, 0 to 3 and 1 to 2, the parts' starts become 0, 0, 0, 2, 3:
    // assembly 2 owns links 0 and 1, assembly 3 owns link 2.
    ++bom.partsStart_[static_cast<size_t>(e.assembly) + 1];
    ++bom.usedInStart_[static_cast<size_t>(e.part) + 1];
  }
  for (size_t i = 0; i < n; ++i) {
    bom.partsStart_[i + 1] += bom.partsStart_[i];
    bom.usedInStart_[i + 1] += bom.usedInStart_[i];
  }
  // The edges come in part order: used-in is their list as it is. Parts by assembly is
  // their order counted into place, the links appended in it (no link written twice).
  const TQuantity one = TQuantity::Whole(1);
  bom.usedIn_.reserve(edges.size());
  for (const TRealEdge& e : edges) bom.usedIn_.push_back({e.assembly, e.quantity ? *e.quantity : one});
  std::vector<int32_t> byAssembly(edges.size());
  // The next free place of each assembly, copied because filling advances it while the starts must
  // stay. In the example above the three edges go to places 0, 2 and 1, so an assembly's parts
  // keep ascending order.
  std::vector<int32_t> partsFill(bom.partsStart_.begin(), bom.partsStart_.end() - 1);
  for (size_t i = 0; i < edges.size(); ++i)
    byAssembly[static_cast<size_t>(partsFill[static_cast<size_t>(edges[i].assembly)]++)] = static_cast<int32_t>(i);
  bom.parts_.reserve(edges.size());
  for (const int32_t i : byAssembly) {
    const TRealEdge& e = edges[static_cast<size_t>(i)];
    bom.parts_.push_back({e.part, e.quantity ? *e.quantity : one});
  }
  return bom;
}

}  // namespace gozinto
