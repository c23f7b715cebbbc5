/*
 * Drives a graph through the layout steps, choosing at each replaceable step between a hook and
 * the built-in method. The full run does levels, hidden nodes and crossings, then hands over to
 * the placement steps, which can also be called alone. The worker variant calls the full run with
 * its own generator. All of them change the graph in place, and the weight scale goes back through
 * a reference.
 */
#include "layout/layout_steps.h"

#include "graph/error.h"
#include "graph/lvl_graph.h"
#include "graph/work_watch.h"
#include "layout/balanced_placement.h"
#include "layout/crossings/minimize_crossings.h"

namespace gozinto {

namespace {

void MinimizeCrossingsBySettings(TLvlGraph& graph, const TLayoutSettings& settings, const TLayoutHooks& hooks) {
  const TWorkWatch* watch = hooks.watch;
  switch (settings.crossings) {
    case TCrossingMethod::builtin:
      MinimizeCrossings(graph, nullptr, watch, hooks.generator);
      return;
    case TCrossingMethod::thorough:
      MinimizeCrossingsThoroughly(graph, settings.thorough, nullptr, watch);
      return;
    case TCrossingMethod::handler:
      // Reached only when no crossing hook was given, since the caller tries the hook first. The
      // graph already has its levels and hidden nodes when this raises.
      break;
  }
  throw ELvlGraphError("The crossing minimisation is a handler of the control's: lay out in the control");
}

}  // namespace

void RunLayoutSteps(TLvlGraph& graph, const TLayoutSettings& settings, const TLayoutHooks& hooks,
                    float& pixelPerWeight) {
  TWorkWatch* const watch = hooks.watch;
  auto begin = [&](TLayoutStep step) {
    // Polling first lets a pending cancel raise before the step is announced.
    PollWork(watch);
    if (watch) watch->Begin(0);
    if (hooks.stepBegins) hooks.stepBegins(step);
  };
  // Checked before the first step, so this refusal leaves the graph untouched.
  if (settings.overlappingsHandler && !hooks.minimizeOverlappings)
    throw ELvlGraphError("The first overlap pass is a handler of the control's: lay out in the control");

  begin(TLayoutStep::levels);
  NameOutOfMemory("assigning levels", [&] { graph.AssignLevels(settings.highLevels, watch); });
  begin(TLayoutStep::hiddenNodes);
  graph.SplitLongEdges(settings.splitMode, settings.hiddenNodeBudget, watch);
  begin(TLayoutStep::crossings);
  NameOutOfMemory("minimising crossings", [&] {
    if (hooks.minimizeCrossings)
      hooks.minimizeCrossings();
    else
      MinimizeCrossingsBySettings(graph, settings, hooks);
  });
  if (hooks.crossingsDone) NameOutOfMemory("placing the levels", hooks.crossingsDone);

  begin(TLayoutStep::placement);
  RunPlacementSteps(graph, settings, hooks, pixelPerWeight);
}

void RunPlacementSteps(TLvlGraph& graph, const TLayoutSettings& settings, const TLayoutHooks& hooks,
                       float& pixelPerWeight) {
  TWorkWatch* const watch = hooks.watch;
  graph.ScaleNodeSizes(settings.gapInFront, settings.gapBehind, settings.maxTotalSize, 1, settings.preferredTotalSize,
                       settings.minNodeSize, pixelPerWeight);
  PollWork(watch);
  if (hooks.minimizeOverlappings)
    hooks.minimizeOverlappings(0, 1, 1);
  else
    graph.MinimizeOverlappings(0, 1, 1, -1);
  PollWork(watch);
  // Repeats the pass with the real header height and gaps; the first one used top 0 and gaps of 1.
  graph.MinimizeOverlappings(settings.headerHeight, settings.gapInFront, settings.gapBehind, -1);
  // After the fixed pass, which would put the first node of every level back at the top:
  // why the balanced placement is an option here, not a handler of the first pass.
  if (settings.balancedPlacement) {
    PollWork(watch);
    // The network simplex cannot be interrupted: a cancel waits for it.
    NameOutOfMemory("placing the nodes", [&] {
      // Reads the scale that ScaleNodeSizes has just stored, so it must come after that call.
      PlaceNodesBalanced(graph, {.minPos = settings.headerHeight, .nodeGapInFront = settings.gapInFront,
                                 .nodeGapBehind = settings.gapBehind, .pixelPerWeight = pixelPerWeight});
    });
  }
}

void LayOutAway(TLaidOutGraph& laidOut, TWorkWatch* watch, std::function<void(TLayoutStep)> stepBegins) {
  // Restarting from the untouched copy makes a repeated run draw the same numbers.
  laidOut.randomAfter = laidOut.randomBefore;
  // No replacement hooks are passed, so settings that name a handler raise here.
  RunLayoutSteps(*laidOut.graph, laidOut.settings,
                 {.stepBegins = std::move(stepBegins), .watch = watch, .generator = &laidOut.randomAfter},
                 laidOut.pixelPerWeight);
}

}  // namespace gozinto
