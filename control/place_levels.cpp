// The x position of every level from the widths of the captions it holds.

#include <QFontMetrics>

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

  int32_t previousX = 0;
  int32_t previousWidth = 0;
  for (TLvlGraphLevel* level : graph_->LevelList()) {
    const int32_t width = ColumnWidth(*level, style.Width());
    int32_t x = 0;
    const bool first = level->Index() == 0;
    switch (style.CaptionPosition()) {
      case lgncLeft:
        x = (first ? 0 : previousX + style.Width()) + style.GapRight() + width + style.GapLeft();
        break;
      case lgncTop:
      case lgncBottom:
        x = first ? (width - style.Width()) / 2 + style.GapLeft()
                  : previousX + (previousWidth + width) / 2 + style.GapRight() + style.GapLeft();
        break;
      case lgncRight:
        x = first ? style.GapLeft() : previousX + style.Width() + style.GapRight() + previousWidth + style.GapLeft();
        break;
    }
    level->SetDrawPosition(x);
    previousX = x;
    previousWidth = width;
  }
}

}  // namespace gozinto
