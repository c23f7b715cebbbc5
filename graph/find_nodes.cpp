#include "graph/find_nodes.h"

#include <algorithm>

#include "graph/lvl_graph.h"

namespace gozinto {

std::string FoldCaseForFind(std::string_view text) {
  std::string folded(text);
  for (size_t i = 0; i < folded.size(); ++i) {
    const auto byte = static_cast<unsigned char>(folded[i]);
    if (byte >= 'A' && byte <= 'Z') {
      folded[i] = static_cast<char>(byte + ('a' - 'A'));
    } else if (byte == 0xC3 && i + 1 < folded.size()) {
      // U+00C0..U+00DE are C3 80..C3 9E; their small letters lie 0x20 above, but for U+00D7 (×).
      const auto next = static_cast<unsigned char>(folded[i + 1]);
      if (next >= 0x80 && next <= 0x9E && next != 0x97) folded[i + 1] = static_cast<char>(next + 0x20);
      ++i;
    }
  }
  return folded;
}

namespace {

void Fold(const TLvlGraph& graph, TFoldedCaptions& folded) {
  folded.text.clear();
  folded.starts.clear();
  folded.nodes.clear();
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (TLvlGraphNode* node : level->NodeList())
      if (node->Visible()) {
        folded.starts.push_back(folded.text.size());
        folded.nodes.push_back(node);
        folded.text += FoldCaseForFind(node->Caption());
      }
  folded.starts.push_back(folded.text.size());
  folded.nodeOrderSerial = graph.NodeOrderSerial();
}

}  // namespace

std::vector<TLvlGraphNode*> FindNodes(const TLvlGraph& graph, std::string_view text) {
  std::vector<TLvlGraphNode*> found;
  if (text.empty()) return found;
  const std::string wanted = FoldCaseForFind(text);
  if (!graph.foldedCaptions_) {
    graph.foldedCaptions_ = std::make_unique<TFoldedCaptions>();
    Fold(graph, *graph.foldedCaptions_);
  } else if (graph.foldedCaptions_->nodeOrderSerial != graph.NodeOrderSerial()) {
    Fold(graph, *graph.foldedCaptions_);
  }
  const TFoldedCaptions& folded = *graph.foldedCaptions_;
  const std::string_view all(folded.text);
  size_t from = 0;
  while (true) {
    const size_t at = all.find(wanted, from);
    if (at == std::string_view::npos) break;
    // The caption the match starts in; a match running into the next caption belongs to
    // neither, and a later one in the same caption would run further still.
    const auto next = std::upper_bound(folded.starts.begin(), folded.starts.end(), at);
    const size_t index = static_cast<size_t>(next - folded.starts.begin()) - 1;
    if (at + wanted.size() <= *next) found.push_back(folded.nodes[index]);
    from = *next;
  }
  return found;
}

}  // namespace gozinto
