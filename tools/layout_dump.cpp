#include "tools/layout_dump.h"

#include <cmath>
#include <unordered_map>

#include "graph/lvl_graph.h"
#include "layout/crossings/crossing_count.h"
#include "tools/output_text.h"

namespace gozinto {

namespace {

// A single-precision value printed as the double that holds it, shortest form; JSON has no
// infinity or NaN.
std::string Number(double value) { return std::isfinite(value) ? ExactNumber(value) : "null"; }

const char* Bool(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string LayoutDumpJson(const TLvlGraph& graph, const TLayoutDumpHeader& header) {
  std::unordered_map<const TLvlGraphNode*, int32_t> indexOf;
  for (int32_t i = 0; i < graph.NodeCount(); ++i) indexOf[graph.Nodes(i)] = i;
  // Positions inside the levels in one walk: a search per node would be quadratic in the
  // width of a level.
  std::vector<int32_t> indexInLevel(graph.NodeCount());
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (int32_t n = 0; n < level->Count(); ++n) indexInLevel[indexOf[level->Nodes(n)]] = n;

  std::string json = "{";
  json += "\"text_height\":" + std::to_string(header.textHeight);
  json += ",\"header_height\":" + std::to_string(header.headerHeight);
  json += ",\"client_height\":" + std::to_string(header.clientHeight);
  json += ",\"screen_height\":" + std::to_string(header.screenHeight);
  json += ",\"pixel_per_weight\":" + Number(header.pixelPerWeight);
  json += ",\"crossings\":" + std::to_string(CountLevelCrossings(graph));

  json += ",\"nodes\":[";
  for (int32_t i = 0; i < graph.NodeCount(); ++i) {
    const TLvlGraphNode* node = graph.Nodes(i);
    const TColor16 c = node->Color();
    if (i > 0) json += ',';
    json += "{\"index\":" + std::to_string(i) + ",\"caption\":" + JsonString(node->Caption()) +
            ",\"visible\":" + Bool(node->Visible()) + ",\"level\":" + std::to_string(node->Level()->Index()) +
            ",\"index_in_level\":" + std::to_string(indexInLevel[i]) +
            ",\"x\":" + std::to_string(node->Level()->DrawPosition()) +
            ",\"draw_position\":" + std::to_string(node->DrawPosition()) +
            ",\"draw_size\":" + std::to_string(node->DrawSize()) + ",\"color\":[" + std::to_string(c.red) + "," +
            std::to_string(c.green) + "," + std::to_string(c.blue) + "," + std::to_string(c.alpha) + "]" +
            ",\"in_weight\":" + Number(node->InWeight()) + ",\"out_weight\":" + Number(node->OutWeight()) + "}";
  }
  json += "],\"levels\":[";
  for (int32_t l = 0; l < graph.LevelCount(); ++l) {
    if (l > 0) json += ',';
    json += '[';
    const TLvlGraphLevel* level = graph.Levels(l);
    for (int32_t n = 0; n < level->Count(); ++n) {
      if (n > 0) json += ',';
      json += std::to_string(indexOf[level->Nodes(n)]);
    }
    json += ']';
  }
  json += "],\"edges\":[";
  bool first = true;
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
      if (!first) json += ',';
      first = false;
      json += "{\"source\":" + std::to_string(indexOf[edge->Source()]) +
              ",\"target\":" + std::to_string(indexOf[edge->Target()]) + ",\"back_edge\":" + Bool(edge->BackEdge()) +
              ",\"weight\":" + Number(edge->Weight()) + "}";
    }
  json += "]}\n";
  return json;
}

}  // namespace gozinto
