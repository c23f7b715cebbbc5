#pragma once
// What the export writes from a fuzzed graph must parse: the JSON dump with a JSON parser,
// captions exact; an SVG with every caption as text and as an attribute value, and a fuzzed
// file name as its title, with a strict XML parser.

#include <libxml/parser.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "graph/lvl_graph.h"
#include "tools/layout_dump.h"
#include "tools/output_text.h"
#include "tools/svg_document.h"

// Parsed JSON captions against the graph's: exact where the caption is valid UTF-8.
inline void CheckCaptions(const gozinto::TLvlGraph& graph, const nlohmann::json& captions) {
  FUZZ_CHECK(captions.size() == static_cast<size_t>(graph.NodeCount()));
  for (int32_t i = 0; i < graph.NodeCount(); ++i) {
    const std::string& caption = graph.Nodes(i)->Caption();
    const std::string written = captions[i].get<std::string>();
    FUZZ_CHECK(written == gozinto::ValidUtf8(caption));
    if (gozinto::ValidUtf8(caption) == caption) FUZZ_CHECK(written == caption);
  }
}

// Any graph: every caption as a JSON string, and the SVG.
inline void CheckCaptionsParse(const gozinto::TLvlGraph& graph, std::string_view fileName) {
  using namespace gozinto;
  std::string json = "[";
  for (const TLvlGraphNode* node : graph.NodeList()) json += (json.size() > 1 ? "," : "") + JsonString(node->Caption());
  const nlohmann::json captions = nlohmann::json::parse(json + "]", nullptr, false);
  FUZZ_CHECK(!captions.is_discarded());
  CheckCaptions(graph, captions);

  std::string svg;
  TSvgDocument document([&](std::string_view bytes) { svg += bytes; }, 1, 1, fileName);
  for (const TLvlGraphNode* node : graph.NodeList())
    document.Add(TSvgElement("text").Attribute("font-family", node->Caption()).Attribute("x", 0.1).Text(node->Caption()));
  document.End();
  xmlDocPtr parsed = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "fuzz.svg", nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  FUZZ_CHECK(parsed != nullptr);
  int elements = 0;
  for (xmlNodePtr child = xmlDocGetRootElement(parsed)->children; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE) ++elements;
  FUZZ_CHECK(elements == graph.NodeCount() + 1);  // the title and one text per node, nothing injected
  xmlFreeDoc(parsed);
}

// A laid-out graph: the whole JSON dump as well.
inline void CheckOutputsParse(const gozinto::TLvlGraph& graph, std::string_view fileName) {
  const nlohmann::json dump = nlohmann::json::parse(gozinto::LayoutDumpJson(graph, {}), nullptr, false);
  FUZZ_CHECK(!dump.is_discarded());
  nlohmann::json captions = nlohmann::json::array();
  for (const nlohmann::json& node : dump["nodes"]) captions.push_back(node["caption"]);
  CheckCaptions(graph, captions);
  CheckCaptionsParse(graph, fileName);
}
