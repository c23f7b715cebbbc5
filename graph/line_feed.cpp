#include "graph/line_feed.h"

#include "graph/edge.h"
#include "graph/edge_line_walk.h"
#include "graph/line_split_worker.h"
#include "graph/node.h"

namespace gozinto {

size_t EstimateLineCount(std::string_view text) {
  constexpr size_t kSample = size_t{1} << 16;
  const std::string_view sample = text.substr(0, kSample);
  size_t breaks = 1;
  for (const char c : sample) breaks += c == '\n' || c == '\r';
  return sample.size() == text.size() ? breaks : text.size() / (sample.size() / breaks + 1);
}

TLineFeed::TLineFeed(TLvlGraph& graph, std::string_view text)
    : graph_(graph), keptSerial_(graph.captionLookupSerial_) {
  // Sized for the text up front, the indexes are not rebuilt while they grow (each rebuild
  // visits every node or edge again at a random place), and the old and the new table are
  // never held at once. An edge per line, a node per two lines is what a bill of materials
  // has; a file that differs only grows the indexes later.
  const size_t lines = EstimateLineCount(text);
  graph_.edgeIndex_.Reserve(graph_.edgeIndex_.Size() + lines);
  graph_.captionIndex_.Reserve(graph_.captionIndex_.Size() + lines / 2);
  kept_.reserve(lines / 2);
}

void TLineFeed::PrefetchSlots(uint64_t sourceHash, uint64_t targetHash) const {
  graph_.PrefetchCaption(sourceHash);
  graph_.PrefetchCaption(targetHash);
}

void TLineFeed::PrefetchNodes(uint64_t sourceHash, uint64_t targetHash) const {
  const TLvlGraphNode* source = graph_.GuessNode(sourceHash);
  const TLvlGraphNode* target = graph_.GuessNode(targetHash);
  if (source) __builtin_prefetch(source);
  if (target) __builtin_prefetch(target);
  if (source && target) graph_.PrefetchEdge(source, target);
}

TLvlGraphEdge* TLineFeed::Edge(std::string_view source, uint64_t sourceHash, std::string_view target,
                               uint64_t targetHash) {
  TLvlGraphNode* sourceNode = graph_.GetHashedNode(source, sourceHash, true);
  TLvlGraphNode* targetNode = graph_.GetHashedNode(target, targetHash, true);
  return graph_.GetEdge(sourceNode, targetNode, true);
}

TLvlGraphEdge* TLineFeed::Edge(const TSplitLine& line) {
  TLvlGraphNode* sourceNode = Node(line.source, line.sourceHash, line.sourceOrdinal);
  TLvlGraphNode* targetNode = Node(line.target, line.targetHash, line.targetOrdinal);
  return graph_.GetEdge(sourceNode, targetNode, true);
}

TLvlGraphNode* TLineFeed::Node(std::string_view caption, uint64_t hash, uint32_t ordinal) {
  if (keeping_ && graph_.captionLookupSerial_ != keptSerial_) [[unlikely]] {
    keeping_ = false;
    kept_ = {};
  }
  if (!keeping_) return graph_.GetHashedNode(caption, hash, true);
  if (ordinal < kept_.size()) return kept_[ordinal];
  TLvlGraphNode* node = graph_.GetHashedNode(caption, hash, true);
  // A node made for this very caption is what its later look-ups find, and changes what
  // no other kept caption finds (there was none that this one's look-up would have found).
  const bool made = graph_.captionLookupSerial_ == keptSerial_ + 1 && node->Caption() == caption;
  if (made) ++keptSerial_;
  if (ordinal == kept_.size() && graph_.captionLookupSerial_ == keptSerial_) kept_.push_back(node);
  return node;
}

const TLvlGraphNode* TLineFeed::GuessNode(uint64_t hash, uint32_t ordinal) const {
  if (keeping_ && ordinal < kept_.size()) return kept_[ordinal];
  return graph_.GuessNode(hash);
}

void TLineFeed::PrefetchKept(const TSplitLine& line) const {
  if (line.sourceIsNew || !keeping_) graph_.PrefetchCaption(line.sourceHash);
  else if (line.sourceOrdinal < kept_.size()) __builtin_prefetch(&kept_[line.sourceOrdinal]);
  if (line.targetIsNew || !keeping_) graph_.PrefetchCaption(line.targetHash);
  else if (line.targetOrdinal < kept_.size()) __builtin_prefetch(&kept_[line.targetOrdinal]);
}

void TLineFeed::PrefetchNodes(const TSplitLine& line) const {
  const TLvlGraphNode* source = GuessNode(line.sourceHash, line.sourceOrdinal);
  const TLvlGraphNode* target = GuessNode(line.targetHash, line.targetOrdinal);
  if (source) __builtin_prefetch(source);
  if (target) __builtin_prefetch(target);
  if (source && target) graph_.PrefetchEdge(source, target);
}

void TLineFeed::PrefetchEdge(const TSplitLine& line) const {
  // A caption seen first has no kept node yet, and a node made by its line no edge.
  if (!keeping_ || line.sourceOrdinal >= kept_.size() || line.targetOrdinal >= kept_.size()) return;
  if (const TLvlGraphEdge* edge = graph_.GuessEdge(kept_[line.sourceOrdinal], kept_[line.targetOrdinal]))
    __builtin_prefetch(edge);
}

namespace {

// The reading thread's own walk: a second cursor kSlotsAhead lines ahead of the lines being
// added splits and hashes their captions for the hints, and keeps the hashes for the
// lookups themselves.
class TLookahead {
public:
  TLookahead(TLineFeed& feed, std::string_view text, char separator)
      : feed_(feed), text_(text), separator_(separator) {}

  // GetEdge(source, target, true) for line `line` (0-based); lines come in rising order.
  TLvlGraphEdge* Edge(size_t line, std::string_view source, std::string_view target) {
    while (aheadLine_ <= line + TLineFeed::kSlotsAhead && aheadStart_ < text_.size()) Advance();
    const TAhead& ahead = ring_[line % kRing];
    const bool known = ahead.line == line;
    return feed_.Edge(source, known ? ahead.source : TLineFeed::Hash(source), target,
                      known ? ahead.target : TLineFeed::Hash(target));
  }

private:
  static constexpr size_t kRing = 32;
  static constexpr size_t kNodesBehind = TLineFeed::kSlotsAhead - TLineFeed::kNodesAhead;
  static_assert(TLineFeed::kSlotsAhead < kRing && TLineFeed::kNodesAhead < TLineFeed::kSlotsAhead);

  struct TAhead {
    size_t line = SIZE_MAX;
    uint64_t source = 0;
    uint64_t target = 0;
  };

  void Advance() {
    size_t next = 0;
    const std::string_view text = NextLine(text_, aheadStart_, next);
    aheadStart_ = next;
    TAhead& ahead = ring_[aheadLine_ % kRing];
    ahead.line = SIZE_MAX;
    const size_t first = text.find(separator_);
    if (first != std::string_view::npos) {
      const size_t second = text.find(separator_, first + 1);
      const std::string_view source =
          text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
      ahead = {aheadLine_, TLineFeed::Hash(source), TLineFeed::Hash(text.substr(0, first))};
      feed_.PrefetchSlots(ahead.source, ahead.target);
    }
    if (aheadLine_ >= kNodesBehind) {
      const size_t line = aheadLine_ - kNodesBehind;
      const TAhead& nearer = ring_[line % kRing];
      if (nearer.line == line) feed_.PrefetchNodes(nearer.source, nearer.target);
    }
    ++aheadLine_;
  }

  TLineFeed& feed_;
  std::string_view text_;
  char separator_;
  size_t aheadStart_ = 0;
  size_t aheadLine_ = 0;
  TAhead ring_[kRing];
};

TReadReport FeedHere(TLineFeed& feed, std::string_view text, const TReadOptions& options, TReadWatch* watch,
                     const TLineEdgeHook& onLine, bool* validUtf8) {
  TLookahead lookahead(feed, text, options.separator);
  TReadReport report = ForEachEdgeLine(
      text, options,
      [&](const std::vector<std::string_view>& fields, const float* weight, size_t line) {
        TLvlGraphEdge* edge = lookahead.Edge(line, fields[1], fields[0]);
        if (weight) edge->SetWeight(*weight);
        if (onLine) onLine(*edge, fields.size() > 2 ? fields[2] : std::string_view(), line);
      },
      [watch](size_t start) { PassCheckpoint(watch, start); });
  if (validUtf8) *validUtf8 = IsValidUtf8(text);
  return report;
}

// The lines come split, hashed and numbered from the worker; this thread only fetches ahead
// and adds.
TReadReport FeedFromWorker(TLineFeed& feed, std::string_view text, const TReadOptions& options, TReadWatch* watch,
                           const TLineEdgeHook& onLine, bool* validUtf8) {
  TLineSplitWorker worker(text, options, watch != nullptr, validUtf8 != nullptr);
  for (size_t n = 0;; ++n) {
    const TSplitLine* line = worker.At(n);
    if (!line) break;
    if (n % TLineSplitWorker::kBatch == 0) worker.ReleaseBefore(n);
    if (const TSplitLine* ahead = worker.Peek(n + TLineFeed::kSlotsAhead); ahead && !ahead->checkpoint)
      feed.PrefetchKept(*ahead);
    if (const TSplitLine* nearer = worker.Peek(n + TLineFeed::kNodesAhead); nearer && !nearer->checkpoint)
      feed.PrefetchNodes(*nearer);
    if (const TSplitLine* nearest = worker.Peek(n + TLineFeed::kEdgesAhead); nearest && !nearest->checkpoint)
      feed.PrefetchEdge(*nearest);
    if (line->checkpoint) {
      PassCheckpoint(watch, line->line);
      continue;
    }
    TLvlGraphEdge* edge = feed.Edge(*line);
    if (line->hasWeight) edge->SetWeight(line->weight);
    if (onLine) onLine(*edge, line->third, line->line);
  }
  return worker.Finish(validUtf8);
}

}  // namespace

TReadReport FeedEdgeLines(TLvlGraph& graph, std::string_view text, const TReadOptions& options, TReadWatch* watch,
                          const TLineEdgeHook& onLine, TLineSplitting splitting, bool* validUtf8) {
  if (watch) watch->total = static_cast<int64_t>(text.size());
  TLineFeed feed(graph, text);
  return splitting == TLineSplitting::onWorker ? FeedFromWorker(feed, text, options, watch, onLine, validUtf8)
                                               : FeedHere(feed, text, options, watch, onLine, validUtf8);
}

}  // namespace gozinto
