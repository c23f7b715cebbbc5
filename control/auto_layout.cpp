// The auto-layout run: the layout steps in their fixed order, with every value taken from
// the control's font, caption, client size, options and styles.

#include "control/edge_style.h"
#include "control/lvl_graph_control.h"
#include "control/update_guard.h"
#include "control/node_style.h"
#include "graph/error.h"
#include "graph/lvl_graph.h"
#include "graph/rounding.h"
#include "layout/balanced_placement.h"

namespace gozinto {

void TCustomLvlGraphControl::AutoLayout() {
  TUpdateGuard update(*this);
  DoStartAutoLayout();
  const TLvlGraphNodeStyle& style = *nodeStyleRef_;
  const int32_t textHeight = TextHeight();
  const int32_t headerHeight = HeaderHeight();

  NameOutOfMemory("assigning levels", [&] { graph_->AssignLevels(options_.testFlag(lgoHighLevels)); });
  graph_->SplitLongEdges(edgeStyleRef_->SplitMode(), hiddenNodeBudget_);
  NameOutOfMemory("minimising crossings", [&] { MinimizeCrossings(); });
  NameOutOfMemory("placing the levels", [&] { PlaceLevels(textHeight); });

  const int32_t gapInFront = style.GapTop() + (style.CaptionPosition() == lgncTop ? textHeight : 0);
  const int32_t gapBehind = style.GapBottom() + (style.CaptionPosition() == lgncBottom ? textHeight : 0);
  const int32_t minNodeSize = RoundHalfEven(static_cast<float>(textHeight) * style.CaptionScale() + 0.5f);
  graph_->ScaleNodeSizes(gapInFront, gapBehind, 2 * ScreenHeight(), 1, ClientHeight() - headerHeight,
                         minNodeSize, pixelPerWeight_);
  MinimizeOverlappings(0, 1, 1);
  graph_->MinimizeOverlappings(headerHeight, gapInFront, gapBehind, -1);
  // After the fixed pass, which would put the first node of every level back at the top:
  // why the balanced placement is an option here, not a handler of the first pass.
  if (options_.testFlag(lgoBalancedPlacement))
    NameOutOfMemory("placing the nodes", [&] {
      PlaceNodesBalanced(*graph_, {.minPos = headerHeight, .nodeGapInFront = gapInFront,
                                   .nodeGapBehind = gapBehind, .pixelPerWeight = pixelPerWeight_});
    });
  if (style.Coloring() == lgncRGB) NameOutOfMemory("colouring the nodes", [&] { ColorNodesRGB(); });
  UpdateScrollBars();
  DoEndAutoLayout();
  // Last: the steps' own reports have set it again.
  layoutNeeded_ = false;
}

int32_t TCustomLvlGraphControl::HeaderHeight() const {
  return caption_.isEmpty() ? 0 : RoundHalfEven(static_cast<float>(TextHeight()) * 1.5f);
}

void TCustomLvlGraphControl::SetHiddenNodeBudget(int64_t value) {
  if (value == hiddenNodeBudget_) return;
  hiddenNodeBudget_ = value;
  InvalidateAutoLayout();
}

void TCustomLvlGraphControl::DoStartAutoLayout() {
  if (OnStartAutoLayout) OnStartAutoLayout(this);
}

void TCustomLvlGraphControl::DoEndAutoLayout() {
  if (OnEndAutoLayout) OnEndAutoLayout(this);
}

void TCustomLvlGraphControl::MinimizeCrossings() {
  if (OnMinimizeCrossings)
    OnMinimizeCrossings(this);
  else
    graph_->MinimizeCrossings();
}

void TCustomLvlGraphControl::MinimizeOverlappings(int32_t minPos, int32_t nodeGapInFront, int32_t nodeGapBehind) {
  if (OnMinimizeOverlappings)
    OnMinimizeOverlappings(minPos, nodeGapInFront, nodeGapBehind);
  else
    graph_->MinimizeOverlappings(minPos, nodeGapInFront, nodeGapBehind, -1);
}

}  // namespace gozinto
