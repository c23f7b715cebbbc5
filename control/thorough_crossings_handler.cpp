/*
 * Wraps a copy of the options as an event handler.
 */
#include "control/thorough_crossings_handler.h"

namespace gozinto {

TCustomLvlGraphControl::TNotifyEvent ThoroughCrossingsHandler(const TThoroughCrossingsOptions& options) {
  // A lambda would hide this type from target().
  return TThoroughCrossingsHandler{options};
}

}  // namespace gozinto
