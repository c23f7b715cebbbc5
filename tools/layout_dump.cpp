#include "tools/layout_dump.h"

#include <charconv>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "graph/lvl_graph.h"
#include "layout/crossings/crossing_count.h"
#include "layout/node_index.h"
#include "tools/output_text.h"

namespace gozinto {

namespace {

// The dump is written by appending to one buffer, handed on whenever it holds a megabyte:
// at a million nodes, temporaries per number cost more than the layout.
class TJsonText {
public:
  using TSink = std::function<void(std::string_view)>;
  explicit TJsonText(const TSink& sink) : sink_(sink) { out_.reserve(kPiece + 4096); }

  // Hands on what is written when it fills a piece (Flush: whatever it holds).
  void Mark() {
    if (out_.size() >= kPiece) Flush();
  }
  void Flush() {
    if (!out_.empty()) sink_(out_);
    out_.clear();
  }
  TJsonText& operator<<(std::string_view text) {
    out_ += text;
    return *this;
  }
  // Without it a literal would pick the bool overload.
  TJsonText& operator<<(const char* text) { return *this << std::string_view(text); }
  TJsonText& operator<<(char c) {
    out_ += c;
    return *this;
  }
  TJsonText& operator<<(int64_t value) {
    char text[24];
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    return *this;
  }
  TJsonText& operator<<(int32_t value) { return *this << int64_t{value}; }
  TJsonText& operator<<(uint16_t value) { return *this << int64_t{value}; }
  TJsonText& operator<<(bool value) { return *this << (value ? "true" : "false"); }
  // A single-precision value printed as the double that holds it, shortest form; JSON has no
  // infinity or NaN.
  TJsonText& Number(double value) {
    if (!std::isfinite(value)) return *this << "null";
    // Most weights are small whole numbers, whose shortest form is their digits (up to four
    // digits the fixed form is shorter than any exponent form); integers print faster.
    if (value > -10000 && value < 10000 && value == std::trunc(value) && !std::signbit(value))
      return *this << static_cast<int64_t>(value);
    char text[40];
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    return *this;
  }
  TJsonText& String(std::string_view text) {
    AppendJsonString(out_, text);
    return *this;
  }

private:
  static constexpr size_t kPiece = size_t{1} << 20;
  const TSink& sink_;
  std::string out_;
};

// What the dump writes of an edge.
struct TEdgeRow {
  int32_t source;
  int32_t target;
  float weight;
  bool backEdge;
};

// The edges in the dump's order (per node by index, its out-edges in list order), handed on
// in runs of a few thousand. At a million edges each edge, its target node and that node's
// place in the node list are random trips to memory; gathered in short loops of their own,
// one kind of trip per loop, many of them are under way at once, where the writing between
// them kept one. Runs instead of one table of every edge keep the tables small.
class TEdgeRows {
public:
  explicit TEdgeRows(const TLvlGraph& graph, const TNodeIndex& indexOf) : graph_(graph), indexOf_(indexOf) {
    rows_.reserve(kRun);
    edges_.reserve(kRun);
    targets_.reserve(kRun);
  }

  // The next run, empty after the last edge.
  std::span<const TEdgeRow> Next() {
    rows_.clear();
    edges_.clear();
    for (; node_ < graph_.NodeCount() && rows_.size() < kRun; ++node_) {
      for (const TLvlGraphEdge* edge : graph_.Nodes(node_)->OutEdgeList()) {
        rows_.push_back({node_, 0, 0, false});
        edges_.push_back(edge);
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
  int32_t node_ = 0;
  std::vector<TEdgeRow> rows_;
  std::vector<const TLvlGraphEdge*> edges_;
  std::vector<const TLvlGraphNode*> targets_;
};

}  // namespace

void WriteLayoutDumpJson(const TLvlGraph& graph, const TLayoutDumpHeader& header,
                         const std::function<void(std::string_view)>& sink) {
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

  TJsonText out(sink);
  out << "{\"text_height\":" << header.textHeight << ",\"header_height\":" << header.headerHeight
      << ",\"client_height\":" << header.clientHeight << ",\"screen_height\":" << header.screenHeight
      << ",\"pixel_per_weight\":";
  out.Number(header.pixelPerWeight) << ",\"crossings\":" << int64_t{CountLevelCrossings(graph)};

  out << ",\"nodes\":[";
  for (int32_t i = 0; i < graph.NodeCount(); ++i) {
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
    out.Mark();
  }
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
  TEdgeRows rows(graph, indexOf);
  bool first = true;
  for (std::span<const TEdgeRow> run; !(run = rows.Next()).empty();)
    for (const TEdgeRow& edge : run) {
      if (!first) out << ',';
      first = false;
      out << "{\"source\":" << edge.source << ",\"target\":" << edge.target << ",\"back_edge\":" << edge.backEdge
          << ",\"weight\":";
      out.Number(edge.weight) << '}';
      out.Mark();
    }
  out << "]}\n";
  out.Flush();
}

std::string LayoutDumpJson(const TLvlGraph& graph, const TLayoutDumpHeader& header) {
  std::string json;
  WriteLayoutDumpJson(graph, header, [&](std::string_view piece) { json += piece; });
  return json;
}

}  // namespace gozinto
