/*
 * Gathers hints that a file which was read without error was probably meant differently. The
 * separator guess looks at the text alone, the space variants come from the finished graph alone,
 * and the header guess needs both, because it matches the first line against the first two nodes.
 * The graph must therefore hold exactly what this text produced with these options. The three
 * checks share no state and change nothing.
 */
#include "graph/read_notices.h"

#include <unordered_map>
#include <unordered_set>

#include "graph/edge.h"
#include "graph/graph.h"
#include "graph/input_file.h"
#include "graph/node.h"

namespace gozinto {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's characters, so it must not outlive them; text made only
// of blanks becomes empty.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Captions are one node when they match ASCII-case-insensitively, so the key folds case too.
std::string SpaceKey(std::string_view caption) {
  std::string key(Trimmed(caption));
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// Counts lines that hold a candidate, not occurrences: "a,b,c" adds one to the comma. A single
// line with the current separator ends the search, since the setting then fits at least part of
// the text.
std::optional<char> GuessSeparator(std::string_view text, char separator) {
  const char candidates[] = {';', ',', '\t'};
  size_t counts[3] = {0, 0, 0};
  for (size_t start = 0, next = 0; start < text.size(); start = next) {
    const std::string_view line = NextLine(text, start, next);
    if (line.find(separator) != std::string_view::npos) return std::nullopt;
    for (int c = 0; c < 3; ++c)
      if (line.find(candidates[c]) != std::string_view::npos) ++counts[c];
  }
  int best = -1;
  // The strict comparison lets the earlier candidate win a tie: with two comma lines and two tab
  // lines the comma is returned.
  for (int c = 0; c < 3; ++c)
    if (candidates[c] != separator && counts[c] > 0 && (best < 0 || counts[c] > counts[best])) best = c;
  if (best < 0) return std::nullopt;
  return candidates[best];
}

int32_t EdgeCount(const TLvlGraphNode* node) { return node->InEdgeCount() + node->OutEdgeCount(); }

// For the lines "From;To", "a;b" and "b;c", the first two nodes have one edge each and b has two,
// so the result is true. With "c;d" as the last line no caption is shared, and nothing sets the
// first line apart.
bool LooksLikeHeader(const TLvlGraph& graph, std::string_view text, const TReadOptions& options) {
  if (options.skipFirstLine) return false;
  size_t next = 0;
  const std::string_view firstLine = NextLine(text, 0, next);
  size_t lineCount = text.empty() ? 0 : 1;
  // Counting stops at three lines, which is all the test below needs.
  for (size_t start = next; start < text.size() && lineCount < 3; start = next, ++lineCount) NextLine(text, start, next);
  if (lineCount < 3) return false;
  const std::vector<std::string_view> fields = SplitFields(firstLine, options.separator);
  if (fields.size() < 2) return false;
  // Read into an empty graph, the first line's two captions are nodes 0 (source) and 1;
  // its edge is the only one they have when no other line names them.
  if (graph.NodeCount() < 3) return false;
  const TLvlGraphNode* source = graph.Nodes(0);
  const TLvlGraphNode* target = graph.Nodes(1);
  // The totals also rule out a first line such as "a;a", whose single node has both an outgoing
  // and an incoming edge.
  if (source->OutEdgeCount() != 1 || EdgeCount(source) != 1 || target->InEdgeCount() != 1 || EdgeCount(target) != 1)
    return false;
  for (const TLvlGraphNode* node : graph.NodeList())
    if (EdgeCount(node) >= 2) return true;
  return false;
}

// Works in two passes because a padded caption may come after its plain twin: the first collects
// the keys of padded captions, the second gathers every node with such a key. " Bolt" and "bolt"
// share the key "bolt" and form one group.
std::vector<std::vector<std::string>> FindSpaceVariants(const TLvlGraph& graph) {
  std::unordered_set<std::string> padded;
  for (const TLvlGraphNode* node : graph.NodeList()) {
    const std::string& caption = node->Caption();
    if (!caption.empty() && (IsBlank(caption.front()) || IsBlank(caption.back()))) padded.insert(SpaceKey(caption));
  }
  std::vector<std::vector<std::string>> groups;
  if (padded.empty()) return groups;
  std::unordered_map<std::string, size_t> groupOf;
  std::vector<std::vector<std::string>> all;
  for (const TLvlGraphNode* node : graph.NodeList()) {
    std::string key = SpaceKey(node->Caption());
    if (!padded.contains(key)) continue;
    // The current size of `all` becomes the index of a new group; for a known key emplace keeps
    // the old index and nothing is appended.
    auto [it, added] = groupOf.emplace(std::move(key), all.size());
    if (added) all.emplace_back();
    all[it->second].push_back(node->Caption());
  }
  // A padded caption without a twin leaves a group of one, which is dropped.
  for (std::vector<std::string>& group : all)
    if (group.size() > 1 && groups.size() < kSpaceVariantsKept) groups.push_back(std::move(group));
  return groups;
}

}  // namespace

TReadNotices FindReadNotices(const TLvlGraph& graph, std::string_view text, const TReadOptions& options) {
  TReadNotices notices;
  notices.separatorGuess = GuessSeparator(text, options.separator);
  notices.headerGuess = LooksLikeHeader(graph, text, options);
  notices.spaceVariants = FindSpaceVariants(graph);
  return notices;
}

}  // namespace gozinto
