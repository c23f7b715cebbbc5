#include "tools/html_page.h"

#include <QCryptographicHash>
#include <QFontInfo>
#include <QPalette>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "control/edge_style.h"
#include "control/lvl_graph_control.h"
#include "control/node_style.h"
#include "control/qt_color.h"
#include "control/text_measure.h"
#include "layout/node_index.h"
#include "graph/lvl_graph.h"
#include "graph/neighbours.h"
#include "graph/rounding.h"
#include "layout/node_colors.h"
#include "layout/visible_ends.h"
#include "tools/json_text.h"
#include "tools/output_text.h"
#include "tools/page_assets.h"

namespace gozinto {

namespace {

std::string Hex(const QColor& color) { return '"' + color.name(QColor::HexRgb).toStdString() + '"'; }

int32_t Rgb(const QColor& color) { return static_cast<int32_t>(color.rgb() & 0xFFFFFF); }

void AppendInt(TJsonText& json, int64_t value, bool& first) {
  if (!first) json << ',';
  first = false;
  json << value;
  json.Mark();
}

// A JSON array of the indexes of a list's elements.
template <typename TList, typename TIndexOf>
void AppendIndexes(TJsonText& json, const TList& list, const TIndexOf& indexOf) {
  json << '[';
  bool first = true;
  for (const auto* element : list) AppendInt(json, indexOf(element), first);
  json << ']';
}

// A stylesheet or script named by its hash, as the policy names allowed inline elements.
std::string Sha256Source(std::string_view text) {
  const QByteArray hash = QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())),
                                                   QCryptographicHash::Sha256);
  return "'sha256-" + hash.toBase64().toStdString() + "'";
}

// The family of a font as the page names it in CSS: what could end the value is left out.
std::string CssFamily(const QFont& font) {
  std::string family = QFontInfo(font).family().toStdString();
  std::erase_if(family, [](char c) { return c == '\'' || c == '"' || c == '\\' || c == ';' || c == '<'; });
  return "'" + family + "', sans-serif";
}

// The quantity labels the last paint placed, only where the drawing has them: per label its
// box (left, top, width, height) and its text.
void AppendQuantityLabels(TJsonText& json, const TCustomLvlGraphControl& control) {
  const std::vector<TEdgeQuantityLabel>& labels = control.EdgeQuantityLabels();
  if (labels.empty()) return;
  const QFont font = FontWithHeight(control.font(), std::max(8, control.TextHeight() * 3 / 4));
  json << ",\"quantities\":{\"font\":";
  json.String(CssFamily(font)) << ",\"fontPx\":" << int64_t{QFontInfo(font).pixelSize()} << ",\"boxes\":[";
  bool first = true;
  for (const TEdgeQuantityLabel& label : labels)
    for (int64_t value : {label.rect.left(), label.rect.top(), label.rect.width(), label.rect.height()})
      AppendInt(json, value, first);
  json << "],\"texts\":[";
  for (size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) json << ',';
    json.String(labels[i].text.toStdString());
    json.Mark();
  }
  json << "]}";
}

}  // namespace

void WriteHtmlPageData(TCustomLvlGraphControl& control, std::string_view title,
                       const std::function<void(std::string_view)>& write) {
  const TLvlGraph& graph = *control.Graph();
  const TLvlGraphNodeStyle& nodeStyle = *control.NodeStyle();
  const TLvlGraphEdgeStyle& edgeStyle = *control.EdgeStyle();
  const TNodeIndex nodeIndex(graph);
  auto indexOf = [&nodeIndex](const TLvlGraphNode* node) { return nodeIndex.Of(node); };

  const QPoint size = control.GetGraphSize();
  const int32_t textHeight = control.TextHeight();
  // The captions' font as the paint chose it.
  const QFont captionFont = FontWithHeight(
      control.font(), RoundHalfEven(static_cast<float>(textHeight) * nodeStyle.CaptionScale() + 0.5f));
  const QFontInfo fontInfo(captionFont);
  const QPalette palette = control.palette();

  // The data sits in a script element: no '<' may reach the page as it is.
  TJsonText json(write, true);
  json << "{\"title\":";
  json.String(title) << ",\"width\":" << std::max(size.x(), 1) << ",\"height\":" << std::max(size.y(), 1)
                     << ",\"nodeWidth\":" << nodeStyle.Width()
                     << ",\"nodeShape\":" << static_cast<int32_t>(nodeStyle.Shape())
                     << ",\"edgeShape\":" << static_cast<int32_t>(edgeStyle.Shape())
                     << ",\"mouseDist\":" << edgeStyle.MouseDistMax() << ",\"textHeight\":" << textHeight
                     << ",\"font\":";
  json.String(CssFamily(captionFont)) << ",\"fontPx\":" << int32_t{fontInfo.pixelSize()};
  json << ",\"colors\":{\"background\":" << Hex(ToQColor(control.Color()))
       << ",\"edge\":" << Hex(ToQColor(edgeStyle.Color())) << ",\"back\":" << Hex(ToQColor(edgeStyle.BackColor()))
       << ",\"highlight\":" << Hex(ToQColor(edgeStyle.HighlightColor()))
       << ",\"backHighlight\":" << Hex(ToQColor(edgeStyle.BackHighlightColor()))
       << ",\"text\":" << Hex(palette.color(QPalette::Text)) << ",\"selection\":" << Hex(palette.color(QPalette::Highlight))
       << ",\"selectedText\":" << Hex(palette.color(QPalette::HighlightedText)) << "}";

  // Captions apart from the numbers: the numbers then load as one plain array.
  json << ",\"captions\":[";
  for (int32_t i = 0; i < graph.NodeCount(); ++i) {
    if (i > 0) json << ',';
    json.String(graph.Nodes(i)->Visible() ? std::string_view(graph.Nodes(i)->Caption()) : std::string_view());
    json.Mark();
  }
  // Per node: x, y, height, visible, fill, outline, caption left, top, right, bottom.
  json << "],\"nodes\":[";
  bool first = true;
  for (int32_t i = 0; i < graph.NodeCount(); ++i) {
    const TLvlGraphNode* node = graph.Nodes(i);
    const TGraphicsColor fill = ToGraphicsColor(node->Color());
    const TRect32 caption = node->Visible() && !node->Caption().empty() ? node->CaptionRect() : TRect32{};
    for (int64_t value : {int64_t{node->Level()->DrawPosition()}, int64_t{node->DrawPosition()},
                          int64_t{node->DrawSize()}, int64_t{node->Visible() ? 1 : 0},
                          int64_t{Rgb(ToQColor(fill))}, int64_t{Rgb(ToQColor(DarkenColor(fill)))},
                          int64_t{caption.left}, int64_t{caption.top}, int64_t{caption.right}, int64_t{caption.bottom}})
      AppendInt(json, value, first);
  }
  json << "],\"levels\":[";
  for (int32_t l = 0; l < graph.LevelCount(); ++l) {
    if (l > 0) json << ',';
    AppendIndexes(json, graph.Levels(l)->NodeList(), indexOf);
  }
  // Per edge, in the nodes' order and each node's out-edge order: source, target, x1, y1, x2,
  // y2 (where the last paint drew it), band thickness, forward.
  json << "],\"edges\":[";
  first = true;
  // Edges are numbered in the order they are written; a node's in-edges name them by number.
  std::vector<std::pair<const TLvlGraphEdge*, int32_t>> edgeIndex;
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
      edgeIndex.emplace_back(edge, static_cast<int32_t>(edgeIndex.size()));
      const TRect32 at = edge->DrawnAt();
      const bool forward = edge->Target()->Level()->Index() > edge->Source()->Level()->Index();
      for (int64_t value : {int64_t{indexOf(edge->Source())}, int64_t{indexOf(edge->Target())}, int64_t{at.left},
                            int64_t{at.top}, int64_t{at.right}, int64_t{at.bottom},
                            int64_t{RoundHalfEven(edge->Weight() * control.PixelPerWeight())},
                            int64_t{forward ? 1 : 0}})
        AppendInt(json, value, first);
    }
  // A part of a long edge names the real nodes at its ends. Every chain through hidden nodes
  // is walked once for all its parts and for the nodes at its ends.
  const TVisibleEnds visibleEnds(graph);
  TLvlGraphNodeArray sources, targets;
  json << "],\"longEdgeEnds\":{";
  first = true;
  for (const auto& [edge, index] : edgeIndex) {
    if (edge->Source()->Visible() && edge->Target()->Visible()) continue;
    visibleEnds.Sources(*edge, sources);
    visibleEnds.Targets(*edge, targets);
    if (!first) json << ',';
    first = false;
    json << '"' << index << "\":[";
    AppendIndexes(json, sources, indexOf);
    json << ',';
    AppendIndexes(json, targets, indexOf);
    json << ']';
  }
  json << '}';
  std::sort(edgeIndex.begin(), edgeIndex.end());
  auto edgeNumber = [&edgeIndex](const TLvlGraphEdge* edge) {
    return std::lower_bound(edgeIndex.begin(), edgeIndex.end(), std::make_pair(edge, int32_t{0}))->second;
  };
  // Per node its in-edges in list order (the out-edges follow from the edge order), and for
  // each visible node its real sources and targets.
  json << ",\"inEdges\":[";
  for (int32_t i = 0; i < graph.NodeCount(); ++i) {
    if (i > 0) json << ',';
    AppendIndexes(json, graph.Nodes(i)->InEdgeList(), edgeNumber);
  }
  json << "],\"neighbours\":[";
  for (int32_t i = 0; i < graph.NodeCount(); ++i) {
    const TLvlGraphNode* node = graph.Nodes(i);
    if (i > 0) json << ',';
    if (!node->Visible()) {
      json << '0';
      continue;
    }
    visibleEnds.Sources(*node, sources);
    visibleEnds.Targets(*node, targets);
    json << '[';
    AppendIndexes(json, sources, indexOf);
    json << ',';
    AppendIndexes(json, targets, indexOf);
    json << ']';
  }
  json << ']';
  AppendQuantityLabels(json, control);
  json << ",\"selected\":[";
  first = true;
  for (int32_t i = 0; i < graph.NodeCount(); ++i)
    if (graph.Nodes(i)->Visible() && graph.Nodes(i)->Selected()) AppendInt(json, i, first);
  json << "]}";
  json.Flush();
}

THtmlPageFrame HtmlPageFrame(std::string_view title) {
  const std::string_view script = kPageScript;
  const std::string_view style = kPageStyle;
  THtmlPageFrame frame;
  std::string& page = frame.beforeData;
  page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // The data element is not run: the policy need not (and does not) allow it.
  page += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src " +
          Sha256Source(script) + "; style-src " + Sha256Source(style) + "; img-src 'none'\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<title>" + XmlText(title) + "</title>\n<style>";
  page += style;
  page += "</style>\n</head>\n<body>\n";
  page += kPageBody;
  page += "<script type=\"application/json\" id=\"gozinto-data\">";
  frame.afterData = "</script>\n<script>";
  frame.afterData += script;
  frame.afterData += "</script>\n</body>\n</html>\n";
  return frame;
}

}  // namespace gozinto
