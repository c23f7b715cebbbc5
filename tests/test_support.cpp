/*
 * Helpers that build small graphs from text and turn graphs, errors and change notifications back
 * into strings, so that tests can compare plain text. One more helper runs an action on a thread
 * with a chosen stack size, to show how deep its calls go.
 */
#include "test_support.h"

#include <pthread.h>

#include <sstream>
#include <stdexcept>

#include "graph/input_file.h"

namespace gozinto::test {

std::unique_ptr<TLvlGraph> MakeGraph(const std::string& lines) {
  auto graph = std::make_unique<TLvlGraph>();
  ReadEdges(*graph, lines);
  return graph;
}

// "A B | C" with "A-C" puts A and B on level 0, C on level 1, and joins A to C.
std::unique_ptr<TLvlGraph> MakeLayered(const std::string& levels, const std::string& edges) {
  auto graph = std::make_unique<TLvlGraph>();
  std::istringstream words(levels);
  std::string word;
  int32_t level = 0;
  graph->SetLevelCount(1);
  while (words >> word) {
    if (word == "|") {
      // The count is one more than the highest index: the first bar makes level 1 current and the
      // count 2.
      graph->SetLevelCount(++level + 1);
      continue;
    }
    graph->GetNode(word, true)->SetLevel(graph->Levels(level));
  }
  std::istringstream pairs(edges);
  while (pairs >> word) {
    // Splits at the first dash, so a source name can't contain one: "A-B-C" joins A to "B-C".
    const size_t dash = word.find('-');
    graph->GetEdge(graph->GetNode(word.substr(0, dash), false), graph->GetNode(word.substr(dash + 1), false), true);
  }
  return graph;
}

// Only ELvlGraphError becomes text; other exceptions reach the caller.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ELvlGraphError& error) {
    return std::string("raised: \"") + error.what() + "\"";
  }
  return "nothing raised";
}

// Waits for the thread to finish, so the action's reference stays valid throughout. An exception
// must not leave the action: it would end the program instead of reaching the caller.
void RunOnSmallStack(const std::function<void()>& action, size_t stackBytes) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (pthread_attr_setstacksize(&attributes, stackBytes) != 0) throw std::runtime_error("stack size refused");
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&action));
  // Done before the check so that the attributes are released whether or not the thread started.
  pthread_attr_destroy(&attributes);
  if (created != 0) throw std::runtime_error("no thread");
  pthread_join(thread, nullptr);
}

// A hidden node is named by its index in the graph's node list, so the name can change when the
// list does. Without a graph it is "#-1".
std::string NodeName(const TLvlGraphNode* node) {
  if (node->Visible()) return node->Caption();
  return "#" + std::to_string(node->Graph() ? node->Graph()->NodeList().IndexOf(
                                                  const_cast<TLvlGraphNode*>(node))
                                            : -1);
}

// Gives text such as "0: A B | 1: C"; an empty level still shows its index.
std::string DescribeLevels(const TLvlGraph& graph) {
  std::string text;
  for (const TLvlGraphLevel* level : graph.LevelList()) {
    if (!text.empty()) text += " | ";
    text += std::to_string(level->Index()) + ":";
    for (const TLvlGraphNode* node : level->NodeList()) text += " " + NodeName(node);
  }
  return text;
}

std::string DescribeEdges(const TLvlGraph& graph) {
  std::string text;
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) {
      if (!text.empty()) text += " ";
      text += NodeName(edge->Source()) + "->" + NodeName(edge->Target());
      // The star shows the stored flag, not a fresh check of the edge's direction.
      if (edge->BackEdge()) text += "*";
    }
  return text;
}

TReportLog::TReportLog(TLvlGraph& graph) : graph_(graph) {
  // Names are noted up front because an edge reported later may no longer have its source.
  for (const TLvlGraphNode* node : graph.NodeList())
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) edgeNames_[edge] = edge->AsString();
  graph.OnInvalidate = [this](TLvlGraph*) { entries.push_back("invalidate"); };
  graph.OnSelectionChanged = [this](TLvlGraph*) { entries.push_back("selection"); };
  graph.OnStructureChanged = [this](TLvlGraph*, TLvlGraphElement* element,
                                    TStructureOperation operation) {
    std::string text = operation == soInsert ? "insert " : "remove ";
    if (auto* node = dynamic_cast<TLvlGraphNode*>(element))
      text += "node " + node->Caption();
    else if (auto* edge = dynamic_cast<TLvlGraphEdge*>(element))
    {
      // Refreshes the name while the source is still set; otherwise the last known one is used, or
      // "?" if there is none.
      if (edge->Source()) edgeNames_[edge] = edge->AsString();
      auto known = edgeNames_.find(edge);
      text += "edge " + (known != edgeNames_.end() ? known->second : std::string("?"));
    }
    else if (auto* level = dynamic_cast<TLvlGraphLevel*>(element))
      text += "level " + std::to_string(level->Index());
    entries.push_back(text);
  };
}

// The handlers capture this object, so they are cleared before it goes. The graph must therefore
// outlive the log.
TReportLog::~TReportLog() {
  graph_.OnInvalidate = nullptr;
  graph_.OnSelectionChanged = nullptr;
  graph_.OnStructureChanged = nullptr;
}

}  // namespace gozinto::test
