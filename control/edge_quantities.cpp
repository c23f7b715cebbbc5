// With lgoEdgeQuantities the paint writes each edge's weight, the quantity of a bill of
// materials, as a small label beside the edge's end at its target, wherever it fits.

#include <QPainter>
#include <algorithm>
#include <limits>

#include "control/lvl_graph_control.h"
#include "control/text_measure.h"
#include "graph/lvl_graph.h"
#include "graph/rounding.h"

namespace gozinto {

namespace {

// Room kept between a label, the edge's end and the edge's other end.
constexpr int32_t kLabelGap = 3;

QString QuantityText(float weight) { return QString::number(static_cast<double>(weight), 'g', 7); }

bool Overlaps(const QRect& a, const TRect32& b) {
  return a.left() < b.right && b.left < a.left() + a.width() && a.top() < b.bottom && b.top < a.top() + a.height();
}

}  // namespace

void TCustomLvlGraphControl::PlaceEdgeQuantities(const QFontMetrics& metrics) {
  edgeQuantities_.clear();
  const int32_t height = metrics.height();
  std::vector<std::pair<int32_t, TLvlGraphEdge*>> ends;
  for (const TLvlGraphLevel* level : graph_->LevelList())
    for (const TLvlGraphNode* node : level->NodeList()) {
      if (!node->Visible()) continue;
      ends.clear();
      for (TLvlGraphEdge* edge : node->InEdgeList()) {
        // A file read without quantities has none to show.
        if (edge->Weight() <= 0) continue;
        const int32_t thickness = std::max(RoundHalfEven(edge->Weight() * pixelPerWeight_), 0);
        ends.emplace_back(edge->DrawnAt().bottom + thickness / 2, edge);
      }
      std::stable_sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      // From the top down, each label below the one before it and clear of the caption.
      int64_t free = std::numeric_limits<int64_t>::min();
      for (const auto& [y, edge] : ends) {
        const TRect32 at = edge->DrawnAt();
        const QString text = QuantityText(edge->Weight());
        const int32_t width = metrics.horizontalAdvance(text);
        const bool fromLeft = at.left <= at.right;
        const int64_t room = (fromLeft ? int64_t{at.right} - at.left : int64_t{at.left} - at.right) - 2 * kLabelGap;
        const int32_t top = y - height / 2;
        if (room < width || top < free) continue;
        const QRect rect(fromLeft ? at.right - kLabelGap - width : at.right + kLabelGap, top, width, height);
        if (Overlaps(rect, node->CaptionRect())) continue;
        edgeQuantities_.push_back({edge, text, rect});
        free = int64_t{top} + height;
      }
    }
}

void TCustomLvlGraphControl::DrawEdgeQuantities(QPainter& painter, int32_t textHeight) {
  if (!options_.testFlag(lgoEdgeQuantities)) return;
  painter.save();
  painter.setFont(FontWithHeight(font(), std::max(8, textHeight * 3 / 4)));
  PlaceEdgeQuantities(QFontMetrics(painter.font()));
  // In the text colour, like the header: the edges' own light colours are hard to read as text.
  painter.setPen(palette().color(QPalette::Text));
  for (const TEdgeQuantityLabel& label : edgeQuantities_)
    if (paintClip_.intersects(label.rect)) painter.drawText(label.rect, Qt::AlignCenter | Qt::TextSingleLine, label.text);
  painter.restore();
}

}  // namespace gozinto
