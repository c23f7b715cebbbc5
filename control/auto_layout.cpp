// The auto-layout run: the layout steps in their fixed order, with every value taken from
// the control's font, caption, client size, options and styles.

#include "control/caption_prefetch.h"
#include "control/edge_style.h"
#include "control/lvl_graph_control.h"
#include "control/update_guard.h"
#include "control/node_style.h"
#include "graph/error.h"
#include "graph/lvl_graph.h"
#include "graph/rounding.h"
#include "layout/layout_steps.h"
#include "layout/random.h"
#include "control/thorough_crossings_handler.h"

namespace gozinto {

namespace {

// Stops and drops the caption measure of a run on every way out of it.
class TPrefetchEnd {
public:
  // Takes the owning pointer by reference, so whatever it holds when the scope ends is what gets
  // destroyed.
  explicit TPrefetchEnd(std::unique_ptr<TCaptionPrefetch>& prefetch) : prefetch_(prefetch) {}
  ~TPrefetchEnd() { prefetch_.reset(); }
  TPrefetchEnd(const TPrefetchEnd&) = delete;
  TPrefetchEnd& operator=(const TPrefetchEnd&) = delete;

private:
  std::unique_ptr<TCaptionPrefetch>& prefetch_;
};

}  // namespace

// Either takes over levels and orders laid out beforehand and handed in through
// ReplaceLaidOutGraph, or runs every layout step. Both ways set captionPrefetch_ before the levels
// are placed.
void TCustomLvlGraphControl::AutoLayout() {
  TUpdateGuard update(*this);
  // Runs before the text height and the settings are read, so what a handler changes counts in
  // this run.
  DoStartAutoLayout();
  const int32_t textHeight = TextHeight();
  const TLayoutSettings settings = LayoutSettings();
  const TLayoutHooks hooks{
      .minimizeCrossings = [this] { MinimizeCrossings(); },
      .crossingsDone = [&] { PlaceLevels(textHeight); },
      .minimizeOverlappings = [this](int32_t minPos, int32_t gapInFront, int32_t gapBehind) {
        MinimizeOverlappings(minPos, gapInFront, gapBehind);
      }};
  // Taken out of the members first, so a prepared result serves one run at most, also when a step
  // raises.
  const std::unique_ptr<TLaidOutGraph> adopted = std::move(adopted_);
  std::unique_ptr<TCaptionPrefetch> adoptedCaptions = std::move(adoptedCaptions_);
  // The orders are reused only under settings that agree on them; the built-in crossing method
  // must also find the random state the prepared run began with.
  if (adopted && adopted->settings.SameOrders(settings) &&
      (settings.crossings != TCrossingMethod::builtin || adopted->randomBefore == RandomState())) {
    // Moves the random state to where the prepared run left it, so later draws go on as if the
    // steps had run here.
    SetRandomState(adopted->randomAfter);
    captionPrefetch_ = std::move(adoptedCaptions);
    const TPrefetchEnd prefetchEnd(captionPrefetch_);
    NameOutOfMemory("placing the levels", hooks.crossingsDone);
    if (adopted->settings == settings) {
      // With equal settings the positions already in the graph stand, and just the scale is
      // carried over.
      pixelPerWeight_ = adopted->pixelPerWeight;
    } else {
      // Placed for another client height or font (a notices bar came or went since): placed
      // again from where a new graph's nodes stand.
      for (TLvlGraphNode* node : graph_->NodeList()) node->SetDrawPosition(0);
      RunPlacementSteps(*graph_, settings, hooks, pixelPerWeight_);
    }
  } else {
    // The captions are measured while the levels and orders are laid out; the measure ends
    // with the run, also when a step raises.
    adoptedCaptions.reset();
    captionPrefetch_ = StartCaptionPrefetch(textHeight);
    const TPrefetchEnd prefetchEnd(captionPrefetch_);
    RunLayoutSteps(*graph_, settings, hooks, pixelPerWeight_);
  }
  if (nodeStyleRef_->Coloring() == lgncRGB) NameOutOfMemory("colouring the nodes", [&] { ColorNodesRGB(); });
  UpdateScrollBars();
  DoEndAutoLayout();
  // Last: the steps' own reports have set it again.
  layoutNeeded_ = false;
}

TLayoutSettings TCustomLvlGraphControl::LayoutSettings() const {
  const TLvlGraphNodeStyle& style = *nodeStyleRef_;
  const int32_t textHeight = TextHeight();
  const int32_t headerHeight = HeaderHeight();
  // A caption above or below adds the text height to the gap on its side: GapTop 4 and text height
  // 16 make 20 in front for a top caption, 4 for the others. Text height 15 at caption scale 0.5
  // gives a smallest node of 7.5 + 0.5 = 8.
  TLayoutSettings settings{
      .highLevels = options_.testFlag(lgoHighLevels),
      .splitMode = edgeStyleRef_->SplitMode(),
      .hiddenNodeBudget = hiddenNodeBudget_,
      .overlappingsHandler = static_cast<bool>(OnMinimizeOverlappings),
      .headerHeight = headerHeight,
      .gapInFront = style.GapTop() + (style.CaptionPosition() == lgncTop ? textHeight : 0),
      .gapBehind = style.GapBottom() + (style.CaptionPosition() == lgncBottom ? textHeight : 0),
      .minNodeSize = RoundHalfEven(static_cast<float>(textHeight) * style.CaptionScale() + 0.5f),
      .maxTotalSize = 2 * ScreenHeight(),
      .preferredTotalSize = ClientHeight() - headerHeight,
      .balancedPlacement = options_.testFlag(lgoBalancedPlacement)};
  if (OnMinimizeCrossings) {
    // The target is null unless the stored callable is exactly this type; any other callable
    // counts as a plain handler.
    const auto* thorough = OnMinimizeCrossings.target<TThoroughCrossingsHandler>();
    settings.crossings = thorough ? TCrossingMethod::thorough : TCrossingMethod::handler;
    if (thorough) settings.thorough = thorough->options;
  }
  return settings;
}

void TCustomLvlGraphControl::ReplaceLaidOutGraph(TLaidOutGraph laidOut, std::unique_ptr<TCaptionPrefetch> captions) {
  TUpdateGuard update(*this);
  // The graph moves out first; the settings, random states and scale left in laidOut wait for the
  // next AutoLayout.
  ReplaceGraph(std::move(laidOut.graph));
  // With no layout due nothing would use them, so laidOut and captions are dropped on return.
  if (!layoutNeeded_) return;
  adopted_ = std::make_unique<TLaidOutGraph>(std::move(laidOut));
  adoptedCaptions_ = std::move(captions);
}

// One and a half text heights, so 24 for a text height of 16; an empty caption takes no room.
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
