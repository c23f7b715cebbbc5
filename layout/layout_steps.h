#pragma once
/// @file
/// The GUI-free steps of one layout run, in their fixed order: levels, long-edge splitting,
/// crossing minimisation, node sizes, the two overlap passes and (as an option) the balanced
/// placement. The control's auto-layout runs them on the GUI thread with its handlers as
/// hooks; a viewer runs them on a worker thread, on a graph of its own, with the same
/// settings captured from the control beforehand, and hands the graph over laid out.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "../graph/types.h"
#include "crossings/thorough_crossings.h"

namespace gozinto {

class TLvlGraph;
struct TWorkWatch;

/// Which crossing minimisation the run uses when no hook replaces it.
enum class TCrossingMethod {
  builtin,   ///< TLvlGraph::MinimizeCrossings
  thorough,  ///< MinimizeCrossingsThoroughly with TLayoutSettings::thorough
  handler,   ///< a handler of the control's that only the control can run
};

/// Every value the steps read, so that two runs on equal graphs with equal settings lay out
/// alike wherever they run.
struct TLayoutSettings {
  bool highLevels = false;                          ///< AssignLevels
  TLvlGraphEdgeSplitMode splitMode = lgesNone;      ///< SplitLongEdges
  int64_t hiddenNodeBudget = -1;                    ///< SplitLongEdges' limit, negative for none
  TCrossingMethod crossings = TCrossingMethod::builtin;  ///< which crossing minimisation runs
  TThoroughCrossingsOptions thorough{};               ///< with TCrossingMethod::thorough
  /// The first overlap pass is a handler of the control's (only the control can run it).
  bool overlappingsHandler = false;
  int32_t headerHeight = 0;                         ///< the top of the drawing
  int32_t gapInFront = 0;                           ///< room before a visible node
  int32_t gapBehind = 0;                            ///< room after a visible node
  int32_t minNodeSize = 0;                          ///< ScaleNodeSizes' lightest edge
  int32_t maxTotalSize = 0;                         ///< ScaleNodeSizes' limit (twice the screen)
  int32_t preferredTotalSize = 0;                   ///< ScaleNodeSizes' aim (the client below the header)
  bool balancedPlacement = false;                   ///< PlaceNodesBalanced after the passes

  /// Whether RunLayoutSteps can run these settings without the control's hooks.
  bool RunsWithoutControl() const { return crossings != TCrossingMethod::handler && !overlappingsHandler; }
  /// Whether the steps up to the crossings (levels, splitting, orders) read the same values:
  /// the placement steps read only the rest.
  bool SameOrders(const TLayoutSettings& other) const {
    return highLevels == other.highLevels && splitMode == other.splitMode && hiddenNodeBudget == other.hiddenNodeBudget &&
           crossings == other.crossings && thorough == other.thorough;
  }
  /// Field-wise equality.
  friend bool operator==(const TLayoutSettings&, const TLayoutSettings&) = default;
};

/// The step a run has reached, for progress displays.
enum class TLayoutStep { levels, hiddenNodes, crossings, placement };

/// What a caller puts into the run. Every hook is optional.
struct TLayoutHooks {
  /// Replaces the crossing method of the settings.
  std::function<void()> minimizeCrossings{};
  /// Runs right after the crossings, before the node sizes (the control places its levels).
  std::function<void()> crossingsDone{};
  /// Replaces the built-in first overlap pass; gets minPos, nodeGapInFront, nodeGapBehind.
  std::function<void(int32_t, int32_t, int32_t)> minimizeOverlappings{};
  /// Told when a step begins.
  std::function<void(TLayoutStep)> stepBegins{};
  /// Polled by the steps at coarse intervals (none: never cancelled); a cancel raises
  /// EWorkCancelled and leaves the graph half laid out.
  TWorkWatch* watch = nullptr;
  /// The built-in crossing step draws from it instead of the process-wide generator.
  std::mt19937* generator = nullptr;
};

/// Runs the steps on `graph` and stores the scale of edge weights in `pixelPerWeight`. Each
/// step raises as it does; running out of memory names the step (ELvlGraphError). Raises
/// ELvlGraphError when the settings need a hook that `hooks` lacks.
void RunLayoutSteps(TLvlGraph& graph, const TLayoutSettings& settings, const TLayoutHooks& hooks,
                    float& pixelPerWeight);
/// Only the placement steps (node sizes, the overlap passes, the balanced placement), as
/// RunLayoutSteps runs them, on a graph whose levels and orders are laid out and whose nodes
/// all stand at 0 (the passes only ever move nodes down).
void RunPlacementSteps(TLvlGraph& graph, const TLayoutSettings& settings, const TLayoutHooks& hooks,
                       float& pixelPerWeight);

/// A graph laid out away from the control that is to show it (see LayOutAway).
struct TLaidOutGraph {
  std::unique_ptr<TLvlGraph> graph{};  ///< the graph, laid out when the run succeeded
  TLayoutSettings settings{};  ///< what the steps read
  float pixelPerWeight = 0;  ///< the scale ScaleNodeSizes chose
  /// The process-wide generator when the run began.
  std::mt19937 randomBefore{};
  /// The copy the run drew from, as it was when the run ended.
  std::mt19937 randomAfter{};
};

/// RunLayoutSteps on `laidOut.graph` with `laidOut.settings` anywhere (a worker thread):
/// the caller fills in the graph, the settings captured beforehand (a control's
/// LayoutSettings) and in `randomBefore` a copy of the process-wide generator taken with
/// them; the run draws from `randomAfter`, starting at that copy, and never touches the
/// process-wide generator. `watch` and `stepBegins` as in TLayoutHooks. Raises as
/// RunLayoutSteps, leaving the graph as the failing step left it.
void LayOutAway(TLaidOutGraph& laidOut, TWorkWatch* watch = nullptr, std::function<void(TLayoutStep)> stepBegins = {});

}  // namespace gozinto
