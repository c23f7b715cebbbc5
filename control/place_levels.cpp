// The x position of every level from the widths of the captions it holds: the widths are
// measured here, the positions are ColumnPositions'.

#include <QFontMetrics>

#include "control/caption_layout.h"
#include "control/lvl_graph_control.h"
#include "control/node_style.h"
#include "control/text_measure.h"
#include "graph/lvl_graph.h"
#include "graph/rounding.h"

namespace gozinto {

// The narrowest a column may be grows with its node count, up to 20 nodes.
int32_t TCustomLvlGraphControl::ColumnWidth(const TLvlGraphLevel& level, int32_t nodeWidth) {
  const std::string sample = "NodeX" + std::string(std::min(level.Count(), 20), 'j');
  int32_t width = std::max(nodeWidth, CaptionWidth(sample));
  for (const TLvlGraphNode* node : level.NodeList())
    if (node->Visible()) width = std::max(width, CaptionWidth(node->Caption()));
  return width;
}

void TCustomLvlGraphControl::PlaceLevels(int32_t textHeight) {
  const TLvlGraphNodeStyle& style = *nodeStyleRef_;
  // Measured with a font of its own: the paint's font stays as it is.
  UseCaptionFont(FontWithHeight(font(), RoundHalfEven(static_cast<float>(textHeight) * style.CaptionScale() + 0.5f)));
  // Sized once for every caption: growing it step by step rehashed it some twenty times.
  captionWidths_.reserve(static_cast<size_t>(graph_->NodeCount()));

  std::vector<int32_t> widths;
  widths.reserve(static_cast<size_t>(graph_->LevelCount()));
  for (const TLvlGraphLevel* level : graph_->LevelList()) widths.push_back(ColumnWidth(*level, style.Width()));
  const std::vector<int32_t> positions = ColumnPositions(widths, CaptionLayoutOf(style));
  for (size_t i = 0; i < positions.size(); ++i) graph_->Levels(static_cast<int32_t>(i))->SetDrawPosition(positions[i]);
}

}  // namespace gozinto
