#include "graph/find_nodes.h"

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

std::vector<TLvlGraphNode*> FindNodes(const TLvlGraph& graph, std::string_view text) {
  std::vector<TLvlGraphNode*> found;
  if (text.empty()) return found;
  const std::string wanted = FoldCaseForFind(text);
  for (const TLvlGraphLevel* level : graph.LevelList())
    for (TLvlGraphNode* node : level->NodeList())
      if (node->Visible() && FoldCaseForFind(node->Caption()).find(wanted) != std::string::npos)
        found.push_back(node);
  return found;
}

}  // namespace gozinto
