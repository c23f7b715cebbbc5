#include "tools/layout_dump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "graph/lvl_graph.h"
#include "layout/crossings/crossing_count.h"
#include "layout/node_index.h"
#include "tools/json_text.h"
#include "tools/ordered_pieces.h"
#include "tools/output_text.h"

namespace gozinto {

namespace {

// What the dump writes of an edge.
struct TEdgeRow {
  int32_t source;
  int32_t target;
  float weight;
  bool backEdge;
};

// A place in the dump's edge list: the out-edge `edge` of the node with index `node`.
struct TEdgePlace {
  int32_t node = 0;
  int32_t edge = 0;
  bool operator==(const TEdgePlace&) const = default;
};

// The edges from one place in the dump's order (per node by index, its out-edges in list
// order) up to another, handed on in runs of a few thousand. At a million edges each edge,
// its target node and that node's place in the node list are random trips to memory;
// gathered in short loops of their own, one kind of trip per loop, many of them are under
// way at once, where the writing between them kept one. Runs instead of one table of every
// edge keep the tables small.
class TEdgeRows {
public:
  TEdgeRows(const TLvlGraph& graph, const TNodeIndex& indexOf, TEdgePlace from, TEdgePlace to)
      : graph_(graph), indexOf_(indexOf), at_(from), to_(to) {
    rows_.reserve(kRun);
    edges_.reserve(kRun);
    targets_.reserve(kRun);
  }

  // The next run, empty after the last edge.
  std::span<const TEdgeRow> Next() {
    rows_.clear();
    edges_.clear();
    for (; at_.node <= to_.node && at_.node < graph_.NodeCount() && rows_.size() < kRun; ++at_.node, at_.edge = 0) {
      std::span<const TLvlGraphEdge* const> list = graph_.Nodes(at_.node)->OutEdgeList().Items();
      if (at_.node == to_.node) list = list.first(static_cast<size_t>(to_.edge));
      const size_t end = std::min(list.size(), static_cast<size_t>(at_.edge) + (kRun - rows_.size()));
      for (size_t k = static_cast<size_t>(at_.edge); k < end; ++k) {
        rows_.push_back({at_.node, 0, 0, false});
        edges_.push_back(list[k]);
      }
      if (end < list.size()) {  // the run is full inside this node's list
        at_.edge = static_cast<int32_t>(end);
        break;
      }
    }
    targets_.resize(edges_.size());
    for (size_t k = 0; k < edges_.size(); ++k) {
      const TLvlGraphEdge* edge = edges_[k];
      targets_[k] = edge->Target();
      rows_[k].weight = edge->Weight();
      rows_[k].backEdge = edge->BackEdge();
    }
    for (size_t k = 0; k < targets_.size(); ++k) rows_[k].target = indexOf_.Of(targets_[k]);
    return rows_;
  }

private:
  static constexpr size_t kRun = 8192;
  const TLvlGraph& graph_;
  const TNodeIndex& indexOf_;
  TEdgePlace at_;
  TEdgePlace to_;
  std::vector<TEdgeRow> rows_;
  std::vector<const TLvlGraphEdge*> edges_;
  std::vector<const TLvlGraphNode*> targets_;
};

// Where the pieces of the node and edge lists begin, each list's end last.
struct TPieceCuts {
  std::vector<int32_t> nodes;
  std::vector<TEdgePlace> edges;
};

// One walk over the nodes. A piece of the node list ends early where its captions are long,
// so that no piece grows far beyond a megabyte. The walk also closes the gaps of the
// out-edge lists (TLvlList), after which the threads writing the pieces only read them.
TPieceCuts CutIntoPieces(const TLvlGraph& graph, const TLayoutDumpPieces& sizes) {
  constexpr size_t kCaptionBytes = size_t{1} << 19;
  const int32_t nodeStep = std::max(sizes.nodes, 1);
  const int64_t edgeStep = std::max<int64_t>(sizes.edges, 1);
  TPieceCuts cuts;
  cuts.nodes.push_back(0);
  cuts.edges.push_back({});
  int32_t nodesInPiece = 0;
  size_t captionBytes = 0;
  int64_t edgesInPiece = 0;
  for (int32_t i = 0; i < graph.NodeCount(); ++i) {
    const TLvlGraphNode* node = graph.Nodes(i);
    if (nodesInPiece == nodeStep || captionBytes >= kCaptionBytes) {
      cuts.nodes.push_back(i);
      nodesInPiece = 0;
      captionBytes = 0;
    }
    ++nodesInPiece;
    captionBytes += node->Caption().size();
    const auto count = static_cast<int64_t>(node->OutEdgeList().Items().size());
    int64_t taken = 0;  // of this node's edges, by the pieces ended so far
    while (edgesInPiece + count - taken >= edgeStep) {
      taken += edgeStep - edgesInPiece;
      edgesInPiece = 0;
      cuts.edges.push_back(taken == count ? TEdgePlace{i + 1, 0} : TEdgePlace{i, static_cast<int32_t>(taken)});
    }
    edgesInPiece += count - taken;
  }
  cuts.nodes.push_back(graph.NodeCount());
  if (const TEdgePlace end{graph.NodeCount(), 0}; cuts.edges.back() != end) cuts.edges.push_back(end);
  return cuts;
}

void WriteNodes(const TLvlGraph& graph, const std::vector<int32_t>& indexInLevel, int32_t first, int32_t end,
                TJsonText& out) {
  for (int32_t i = first; i < end; ++i) {
    const TLvlGraphNode* node = graph.Nodes(i);
    const TColor16 c = node->Color();
    if (i > 0) out << ',';
    out << "{\"index\":" << i << ",\"caption\":";
    out.String(node->Caption()) << ",\"visible\":" << node->Visible() << ",\"level\":" << node->Level()->Index()
                                << ",\"index_in_level\":" << indexInLevel[i] << ",\"x\":" << node->Level()->DrawPosition()
                                << ",\"draw_position\":" << node->DrawPosition() << ",\"draw_size\":" << node->DrawSize()
                                << ",\"color\":[" << c.red << ',' << c.green << ',' << c.blue << ',' << c.alpha
                                << "],\"in_weight\":";
    out.Number(node->InWeight()) << ",\"out_weight\":";
    out.Number(node->OutWeight()) << '}';
  }
}

// The edges from `from` up to `to`; the first edge of the list has no comma before it.
void WriteEdges(const TLvlGraph& graph, const TNodeIndex& indexOf, TEdgePlace from, TEdgePlace to, TJsonText& out) {
  TEdgeRows rows(graph, indexOf, from, to);
  bool first = from == TEdgePlace{};
  for (std::span<const TEdgeRow> run; !(run = rows.Next()).empty();)
    for (const TEdgeRow& edge : run) {
      if (!first) out << ',';
      first = false;
      out << "{\"source\":" << edge.source << ",\"target\":" << edge.target << ",\"back_edge\":" << edge.backEdge
          << ",\"weight\":";
      out.Number(edge.weight) << '}';
    }
}

}  // namespace

void WriteLayoutDumpJson(const TLvlGraph& graph, const TLayoutDumpHeader& header,
                         const std::function<void(std::string_view)>& sink, const TLayoutDumpPieces& pieces) {
  const TNodeIndex indexOf(graph);
  // Positions inside the levels in one walk: a search per node would be quadratic in the
  // width of a level. The same walk keeps each level's node indexes for the level lists.
  std::vector<int32_t> indexInLevel(graph.NodeCount());
  std::vector<int32_t> levelNodes;
  levelNodes.reserve(static_cast<size_t>(graph.NodeCount()));
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (int32_t n = 0; n < level->Count(); ++n) {
      const int32_t index = indexOf.Of(level->Nodes(n));
      indexInLevel[index] = n;
      levelNodes.push_back(index);
    }
  const TPieceCuts cuts = CutIntoPieces(graph, pieces);

  TJsonText out(sink);
  // The stretches between one list's cuts, written on the cores that pay and handed on in order.
  auto writePieces = [&](const auto& cutsOfList, const auto& write) {
    const auto count = static_cast<int64_t>(cutsOfList.size()) - 1;
    FormatPiecesInOrder(
        count, pieces.threads < 0 ? PieceThreadsFor(count) : pieces.threads,
        [&](int64_t k, std::string& text) {
          TJsonText piece(text);
          write(cutsOfList[static_cast<size_t>(k)], cutsOfList[static_cast<size_t>(k) + 1], piece);
        },
        [&](std::string_view piece) { out.Pass(piece); });
  };
  out << "{\"text_height\":" << header.textHeight << ",\"header_height\":" << header.headerHeight
      << ",\"client_height\":" << header.clientHeight << ",\"screen_height\":" << header.screenHeight
      << ",\"pixel_per_weight\":";
  out.Number(header.pixelPerWeight) << ",\"crossings\":" << int64_t{CountLevelCrossings(graph)};

  out << ",\"nodes\":[";
  writePieces(cuts.nodes, [&](int32_t first, int32_t end, TJsonText& piece) {
    WriteNodes(graph, indexInLevel, first, end, piece);
  });
  out << "],\"levels\":[";
  size_t next = 0;
  for (int32_t l = 0; l < graph.LevelCount(); ++l) {
    if (l > 0) out << ',';
    out << '[';
    const int32_t count = graph.Levels(l)->Count();
    for (int32_t n = 0; n < count; ++n) {
      if (n > 0) out << ',';
      out << levelNodes[next++];
      out.Mark();
    }
    out << ']';
  }
  out << "],\"edges\":[";
  writePieces(cuts.edges, [&](TEdgePlace first, TEdgePlace end, TJsonText& piece) {
    WriteEdges(graph, indexOf, first, end, piece);
  });
  out << "]}\n";
  out.Flush();
}

std::string LayoutDumpJson(const TLvlGraph& graph, const TLayoutDumpHeader& header) {
  std::string json;
  WriteLayoutDumpJson(graph, header, [&](std::string_view piece) { json += piece; });
  return json;
}

}  // namespace gozinto
