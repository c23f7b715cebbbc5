#pragma once
/// @file
/// TBom, the bill of materials a graph stands for: its parts and the real edges between
/// them with their quantities, in a compact form the questions of bom/requirements.h walk.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quantity.h"
#include "../graph/graph.h"
#include "../graph/input_file.h"

namespace gozinto {

class TNodeIndex;

/// The quantity of every line of an input file, by the pair of nodes the line joins. A
/// float edge weight cannot hold a quantity's decimal text, so the text is read again here,
/// exactly.
class TBomQuantities {
public:
  /// The quantity of the edge from `part` to `assembly`, or null when no line gave one.
  const TQuantity* Find(const TLvlGraphNode* part, const TLvlGraphNode* assembly) const;
  /// Sets (or replaces: a repeated line sets it again) the quantity of one edge.
  void Set(const TLvlGraphNode* part, const TLvlGraphNode* assembly, const TQuantity& quantity);
  /// How many edges have a quantity.
  size_t Count() const { return map_.size(); }

private:
  struct TKeyHash {
    size_t operator()(const std::pair<const TLvlGraphNode*, const TLvlGraphNode*>& key) const;
  };
  std::unordered_map<std::pair<const TLvlGraphNode*, const TLvlGraphNode*>, TQuantity, TKeyHash> map_;
};

/// The quantities of decoded text already read into `graph` by ReadEdges (same lines, same
/// captions): a present, non-empty third field is the quantity of the line's edge. Finds the
/// nodes with GetNode and changes nothing. Raises
/// ELvlGraphError with `Invalid quantity "<field>" in line <n> of "<fileName>"` for a field
/// that is not a non-negative decimal number (see TQuantity::Parse).
TBomQuantities ReadQuantities(TLvlGraph& graph, std::string_view text, const TReadOptions& options = {});

/// ReadQuantities taken while the reader reads (its Hook given to ReadCheckedText), so that
/// the text is read once and no caption is looked up: Take gives what ReadQuantities of the
/// same text and options gives afterwards, the same quantities or the same error.
class TQuantityTaker {
public:
  /// For a read with `options` (separator, header row, decimal comma, file name for errors).
  explicit TQuantityTaker(const TReadOptions& options) : options_(options) {}
  /// Follows the reader's lines; the taker must outlive the read.
  TLineEdgeHook Hook();
  /// The quantities of the lines read; raises ELvlGraphError for the first invalid one.
  TBomQuantities Take();

private:
  void Line(const TLvlGraphEdge& edge, std::string_view third, size_t line);

  TReadOptions options_;
  TBomQuantities quantities_;
  std::string error_;
};

/// One edge of the bill of materials seen from one end: the part or assembly at the other
/// end and how many of the part go into one of the assembly.
struct TBomLink {
  /// The part or assembly at the other end.
  int32_t other;
  /// How many of the part go into one of the assembly.
  TQuantity quantity;
};

/// The parts of a bill of materials (the visible nodes of a graph, in node order) and its
/// real edges: a part goes into an assembly (edge source -> target). Built once, read-only.
class TBom {
public:
  /// The graph it was built from.
  const TLvlGraph* Graph() const { return graph_; }
  /// How many parts there are.
  int32_t PartCount() const { return static_cast<int32_t>(nodes_.size()); }
  /// How many real edges there are: each part going into an assembly once.
  int64_t LinkCount() const { return static_cast<int64_t>(parts_.size()); }
  /// The part's caption.
  const std::string& Caption(int32_t part) const;
  /// The graph node the part stands for.
  TLvlGraphNode* Node(int32_t part) const { return nodes_[static_cast<size_t>(part)]; }
  /// The part of a node, -1 for a hidden node or a node of another graph.
  int32_t PartOf(const TLvlGraphNode* node) const;
  /// The part whose caption matches as TLvlGraph::GetNode compares (the last one), -1 if none.
  int32_t Find(std::string_view caption) const;

  /// The direct parts of an assembly and the assemblies a part goes into directly, each
  /// with its quantity, in edge order.
  std::span<const TBomLink> Parts(int32_t assembly) const { return Slice(partsStart_, parts_, assembly); }
  /// The assemblies a part goes into directly (see Parts).
  std::span<const TBomLink> UsedIn(int32_t part) const { return Slice(usedInStart_, usedIn_, part); }

private:
  friend TBom BuildBom(const TLvlGraph& graph, const TBomQuantities* quantities);
  static std::span<const TBomLink> Slice(const std::vector<int32_t>& start, const std::vector<TBomLink>& links,
                                         int32_t index);

  const TLvlGraph* graph_ = nullptr;
  std::vector<TLvlGraphNode*> nodes_;
  // The part of each node: its place in nodes_ (shared by copies, which list the same
  // nodes; the index stays inside the library).
  std::shared_ptr<const TNodeIndex> partOf_;
  std::vector<int32_t> partsStart_, usedInStart_;
  std::vector<TBomLink> parts_, usedIn_;
};

/// The bill of materials of `graph`. Each real edge counts once: an edge to a hidden node is
/// followed through its chain to the visible nodes it reaches. With `quantities` an edge's
/// quantity is the one its line gave (1 when its line had none), and a visible node reached
/// through a chain counts only when a line joined the two (chains that share hidden nodes
/// reach more than their own end); without them every edge counts 1. Build it from the graph
/// as read, before the layout splits long edges, when there are no quantities.
TBom BuildBom(const TLvlGraph& graph, const TBomQuantities* quantities);

}  // namespace gozinto
