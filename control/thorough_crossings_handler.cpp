#include "control/thorough_crossings_handler.h"

namespace gozinto {

TCustomLvlGraphControl::TNotifyEvent ThoroughCrossingsHandler(const TThoroughCrossingsOptions& options) {
  return [options](TCustomLvlGraphControl* sender) { MinimizeCrossingsThoroughly(*sender->Graph(), options); };
}

}  // namespace gozinto
