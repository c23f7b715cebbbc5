#pragma once
/// @file
/// The thorough crossing minimisation as a ready handler for the control's
/// OnMinimizeCrossings event: assigned, it takes the place of the built-in step in every
/// auto-layout run of that control.
///
///     control->OnMinimizeCrossings = ThoroughCrossingsHandler();

#include "lvl_graph_control.h"
#include "../layout/crossings/thorough_crossings.h"

namespace gozinto {

/// The handler's type: a control recognises it in OnMinimizeCrossings (std::function's
/// target), so that its layout settings name the method and its options and a layout made
/// off the GUI thread runs the same.
struct TThoroughCrossingsHandler {
  TThoroughCrossingsOptions options;  ///< what MinimizeCrossingsThoroughly runs with
  /// Runs MinimizeCrossingsThoroughly with `options` on the sender's graph.
  void operator()(TCustomLvlGraphControl* sender) const { MinimizeCrossingsThoroughly(*sender->Graph(), options); }
};

/// Runs MinimizeCrossingsThoroughly with `options` on the sender's graph.
TCustomLvlGraphControl::TNotifyEvent ThoroughCrossingsHandler(const TThoroughCrossingsOptions& options = {});

}  // namespace gozinto
