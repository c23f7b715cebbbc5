#pragma once
// The inputs of the comparison programs: a file in the input format (every edge weighs 1)
// or bom:LINES, a generated bill of materials whose lines get quantities 1 .. 9 as weights,
// levelled and split as the viewer does it.

#include <memory>
#include <string>

#include "graph/lvl_graph.h"

namespace gozinto::bench {

// The graph as the viewer lays it out up to the crossing step (high levels, chains of
// hidden nodes merged as the viewer's edge style says).
std::unique_ptr<TLvlGraph> Levelled(const std::string& input);

}  // namespace gozinto::bench
