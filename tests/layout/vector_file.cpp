/*
 * Parses stored layout JSON into a tree of values, and uses such a tree to rebuild a graph with
 * levels, back-edge flags and split long edges. The parser is recursive: its methods share one
 * position in the text, each going on where the last one stopped, and the first error ends the
 * parse by throwing. The rebuild runs in a fixed order, because splitting compares node levels and
 * so needs every node moved to its level first.
 */
#include "vector_file.h"

#include <charconv>
#include <stdexcept>
#include <unordered_map>

#include "graph/input_file.h"

namespace gozinto::test {

// A missing key throws instead of adding an empty field. The kind isn't checked: a value that is
// no object has no fields and fails the same way. The reference points into this value and lives
// no longer than it.
const TJson& TJson::operator[](std::string_view key) const {
  auto found = fields.find(key);
  if (found == fields.end()) throw std::runtime_error("JSON: no field " + std::string(key));
  return found->second;
}

namespace {

// Holds only a view, so the text must outlive the parser. Each parse method leaves pos_ just
// behind what it consumed, and pos_ never passes the end of the text.
class TJsonParser {
public:
  explicit TJsonParser(std::string_view text) : text_(text) {}

  TJson ParseDocument() {
    TJson value = ParseValue();
    SkipSpace();
    // Only white space may follow the root value: "{} x" stops at position 3 of 4 and fails.
    if (pos_ != text_.size()) Fail("trailing text");
    return value;
  }

private:
  [[noreturn]] void Fail(const char* what) const {
    throw std::runtime_error("JSON: " + std::string(what) + " at " + std::to_string(pos_));
  }
  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
      ++pos_;
  }
  bool Take(char c) {
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) Fail("unexpected character");
  }
  // Consumes the word only on a full match and, unlike Take, skips no space first, so it also
  // serves inside strings. Near the end substr returns a shorter piece, which simply doesn't
  // match.
  bool TakeWord(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  TJson ParseValue() {
    SkipSpace();
    if (pos_ >= text_.size()) Fail("unexpected end");
    TJson value;
    const char c = text_[pos_];
    if (c == '{') {
      value.kind = TJson::kObject;
      ++pos_;
      // The empty object is handled here because the loop demands a key on each pass; that also
      // makes a comma before the closing brace an error.
      if (Take('}')) return value;
      do {
        SkipSpace();
        std::string key = ParseString();
        Expect(':');
        // A repeated key keeps its last value.
        value.fields[key] = ParseValue();
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      value.kind = TJson::kArray;
      ++pos_;
      if (Take(']')) return value;
      do value.items.push_back(ParseValue());
      while (Take(','));
      Expect(']');
    } else if (c == '"') {
      value.kind = TJson::kString;
      value.text = ParseString();
    } else if (TakeWord("true") || TakeWord("false")) {
      value.kind = TJson::kBool;
      // c was read before TakeWord moved pos_, so it still tells the two words apart.
      value.boolean = c == 't';
    } else if (TakeWord("null")) {
      value.kind = TJson::kNull;
    } else {
      value.kind = TJson::kNumber;
      const size_t start = pos_;
      while (pos_ < text_.size() && std::string_view("+-.eE0123456789").find(text_[pos_]) != std::string_view::npos) ++pos_;
      const std::string_view digits = text_.substr(start, pos_ - start);
      if (digits.empty()) Fail("unexpected character");
      value.number = std::stod(std::string(digits));
      // Reading plain digits straight into the integer keeps values above 2^53 exact, which the
      // double can't. With a fraction or exponent the double is truncated: 2.5 gives 2, 1e3 gives
      // 1000.
      if (digits.find_first_of(".eE") == std::string_view::npos)
        std::from_chars(digits.data(), digits.data() + digits.size(), value.integer);
      else
        value.integer = static_cast<int64_t>(value.number);
    }
    return value;
  }

  // Must start on the opening quote, so callers skip white space beforehand.
  std::string ParseString() {
    if (pos_ >= text_.size() || text_[pos_] != '"') Fail("string expected");
    ++pos_;
    std::string result;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (c != '\\') {
        result += c;
        continue;
      }
      if (pos_ >= text_.size()) Fail("unexpected end");
      c = text_[pos_++];
      switch (c) {
        case 'n': result += '\n'; break;
        case 'r': result += '\r'; break;
        case 't': result += '\t'; break;
        case 'b': result += '\b'; break;
        case 'f': result += '\f'; break;
        case 'u': AppendCodePoint(result); break;
        // Covers the escaped quote, backslash and slash, which stand for themselves.
        default: result += c;
      }
    }
    if (pos_ >= text_.size()) Fail("unterminated string");
    ++pos_;
    return result;
  }

  uint32_t ParseHex4() {
    if (pos_ + 4 > text_.size()) Fail("short escape");
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, value, 16);
    // from_chars stops quietly at the first character that is no hex digit, so the end is compared
    // too: "12G4" would otherwise pass as 0x12.
    if (error != std::errc() || end != text_.data() + pos_ + 4) Fail("bad escape");
    pos_ += 4;
    return value;
  }

  void AppendCodePoint(std::string& out) {
    uint32_t code = ParseHex4();
    // Characters above 0xFFFF come as two escapes. D83D and DE00 give 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600, written below as the UTF-8 bytes F0 9F 98 80.
    if (code >= 0xD800 && code < 0xDC00 && TakeWord("\\u")) {
      const uint32_t low = ParseHex4();
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

TJson ParseJson(std::string_view text) { return TJsonParser(text).ParseDocument(); }

// Levels must be set before the call. An edge is long when its target lies more than one level
// above its source's index, so edges towards lower levels stay as they are.
void SplitLongEdgesForTest(TLvlGraph& graph, TLvlGraphEdgeSplitMode mode) {
  if (mode == lgesNone) return;
  // hiddenNodes is indexed by level and stays null until a merged chain needs a node there. The
  // counts are taken before any edge is split, so the merge choice doesn't shift as edges
  // disappear.
  struct TInfo {
    std::vector<TLvlGraphNode*> hiddenNodes;
    int32_t longInEdges = 0;
    int32_t longOutEdges = 0;
  };
  auto levelOf = [](const TLvlGraphNode* node) { return node->Level()->Index(); };
  auto isLong = [&](const TLvlGraphEdge* edge) { return levelOf(edge->Target()) - levelOf(edge->Source()) > 1; };
  std::unordered_map<const TLvlGraphNode*, TInfo> infos;
  // Fixed before hidden nodes are created, so the splitting loop's bound doesn't grow with them.
  const int32_t nodeCount = graph.NodeCount();
  for (const TLvlGraphNode* node : graph.NodeList()) {
    TInfo& info = infos[node];
    info.hiddenNodes.assign(static_cast<size_t>(graph.LevelCount()), nullptr);
    for (const TLvlGraphEdge* edge : node->InEdgeList()) info.longInEdges += isLong(edge);
    for (const TLvlGraphEdge* edge : node->OutEdgeList()) info.longOutEdges += isLong(edge);
  }
  for (int32_t i = 0; i < nodeCount; ++i) {
    TLvlGraphNode* source = graph.Nodes(i);
    // Counts down because the body deletes the current edge and gives the source new ones. The new
    // segments span one level, so isLong would pass over them.
    for (int32_t e = source->OutEdgeCount() - 1; e >= 0; --e) {
      TLvlGraphEdge* edge = source->OutEdges(e);
      if (!isLong(edge)) continue;
      // Everything needed from the edge is read before it is deleted.
      TLvlGraphNode* target = edge->Target();
      const float weight = edge->Weight();
      void* data = edge->Data();
      delete edge;
      std::vector<TLvlGraphNode*>* shared = nullptr;
      if (mode == lgesMergeSource) shared = &infos[source].hiddenNodes;
      if (mode == lgesMergeTarget) shared = &infos[target].hiddenNodes;
      // The end with more long edges shares its chain, and a tie goes to the source: 2 out against
      // 2 in uses the source's nodes.
      if (mode == lgesMergeHighest)
        shared = infos[source].longOutEdges >= infos[target].longInEdges ? &infos[source].hiddenNodes
                                                                          : &infos[target].hiddenNodes;
      if (shared)
        for (int32_t level = levelOf(source) + 1; level < levelOf(target); ++level)
          if (!(*shared)[level]) (*shared)[level] = graph.CreateHiddenNode(level);
      // From level 1 to level 4 the chain passes hidden nodes on 2 and 3 and makes three segments,
      // the last ending at the target itself.
      TLvlGraphNode* prev = source;
      for (int32_t level = levelOf(source) + 1; level <= levelOf(target); ++level) {
        TLvlGraphNode* next = level == levelOf(target) ? target
                              : shared                 ? (*shared)[level]
                                                       : graph.CreateHiddenNode(level);
        TLvlGraphEdge* segment = graph.GetEdge(prev, next, true);
        // Merged edges can meet on one segment, so weights add up (2 and 3 contribute 5) while the
        // first non-null data stays.
        segment->SetWeight(segment->Weight() + weight);
        if (!segment->Data()) segment->SetData(data);
        prev = next;
      }
    }
  }
}

std::unique_ptr<TLvlGraph> RebuildBeforeMinimizing(const std::string& csvPath, const std::string& variant,
                                                   const TJson& layout) {
  static const std::map<std::string, TLvlGraphEdgeSplitMode, std::less<>> modes = {
      {"main", lgesMergeHighest},       {"default", lgesMergeHighest},       {"weights", lgesMergeHighest},
      {"separate", lgesSeparate},       {"merge-source", lgesMergeSource},   {"merge-target", lgesMergeTarget},
      {"none", lgesNone}};
  auto mode = modes.find(variant);
  if (mode == modes.end()) throw std::runtime_error("unknown variant " + variant);

  auto graph = std::make_unique<TLvlGraph>();
  ReadGraphFile(*graph, csvPath, {.weights = variant == "weights", .fileName = csvPath});
  // The levels must exist before they are looked up by index below.
  graph->SetLevelCount(static_cast<int32_t>(layout["levels"].items.size()));
  std::vector<TLvlGraphLevel*> levels;
  // Entry i of the stored nodes belongs to node i, so the file must yield nodes in the layout's
  // order. A layout with too few entries throws from at().
  for (int32_t i = 0; i < graph->NodeCount(); ++i)
    levels.push_back(graph->Levels(static_cast<int32_t>(layout["nodes"][static_cast<size_t>(i)]["level"].integer)));
  graph->MoveNodesToLevels(levels);
  for (TLvlGraphNode* node : graph->NodeList())
    for (TLvlGraphEdge* edge : node->OutEdgeList()) edge->SetBackEdge(edge->IsBackEdge());
  SplitLongEdgesForTest(*graph, mode->second);
  return graph;
}

}  // namespace gozinto::test
