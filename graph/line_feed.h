#pragma once
/// @file
/// Adding the edge lines of a text to a graph: the lines split and their captions hashed on
/// the reading thread itself, or on a worker thread beside it while the reading thread only
/// looks nodes and edges up and creates them.

#include <cstdint>
#include <string_view>
#include <vector>

#include "graph.h"
#include "input_file.h"

namespace gozinto {

struct TSplitLine;

/// Where a read splits its lines and hashes their captions.
enum class TLineSplitting {
  here,      ///< on the reading thread, line after line
  onWorker,  ///< on a worker thread, handed to the reading thread in batches
};

/// The smallest text whose lines a read splits on a worker: below it, starting a thread
/// costs about as much as it saves.
inline constexpr size_t kWorkerSplitFrom = size_t{1} << 20;

/// The number of lines of `text`, judged by its first 64 KB: the rest is taken to hold lines
/// as long on average.
size_t EstimateLineCount(std::string_view text);

/// The lines of `text`, walked as ForEachEdgeLine walks them, added to `graph` in line
/// order: GetEdge(field 2, field 1, true), the weight set when the line has one, then
/// `onLine` (when set). `watch` (when set) gets the text's size as its total, is told the
/// progress and ends the read with EReadCancelled at the walk's checkpoints. `validUtf8`
/// (when set) receives IsValidUtf8(text), worked out on the worker when there is one. Nodes,
/// edges, their order, the report and what is raised, and when, are the same both ways;
/// any worker has ended when this returns or raises.
TReadReport FeedEdgeLines(TLvlGraph& graph, std::string_view text, const TReadOptions& options, TReadWatch* watch,
                          const TLineEdgeHook& onLine, TLineSplitting splitting, bool* validUtf8 = nullptr);

/// The graph's side of reading lines: GetEdge by captions whose hashes are already known,
/// and hints that fetch what a lookup some lines later will read. A large graph's lookups
/// land on random slots and nodes, each a trip to memory; started early, those trips overlap
/// instead of following one another. The hints change nothing that is created, or in which
/// order.
class TLineFeed {
public:
  /// Sizes the graph's indexes for the lines `text` probably holds.
  TLineFeed(TLvlGraph& graph, std::string_view text);

  /// The hash GetEdge looks a caption up by.
  static uint64_t Hash(std::string_view caption) { return TLvlGraph::CaptionHash(caption); }
  /// Fetches the index slots of two captions.
  void PrefetchSlots(uint64_t sourceHash, uint64_t targetHash) const;
  /// Fetches the nodes the slots of two captions probably lead to (judged by the slots
  /// alone) and the edge slot of the pair; best a few lines after PrefetchSlots.
  void PrefetchNodes(uint64_t sourceHash, uint64_t targetHash) const;
  /// GetEdge(source, target, true) with the captions' hashes.
  TLvlGraphEdge* Edge(std::string_view source, uint64_t sourceHash, std::string_view target, uint64_t targetHash);

  /// GetEdge(line.source, line.target, true) for the lines of one text the worker numbered,
  /// in order. What a caption's first appearance finds is kept by its number, and each
  /// later line with that number takes it from there instead of looking the caption up
  /// (in a case-insensitive graph several numbers may keep one node). Whatever adds a
  /// node, removes one or switches the case sensitivity in between (the hook, a factory
  /// captioning a node otherwise than asked) could change what a look-up finds: from then
  /// on every caption is looked up again.
  TLvlGraphEdge* Edge(const TSplitLine& line);
  /// For a numbered line some lines ahead: fetches where its captions' nodes are kept, or
  /// for a caption seen first there its index slot.
  void PrefetchKept(const TSplitLine& line) const;
  /// For a numbered line nearer ahead: fetches its nodes and their edge slot, as far as
  /// they are known (kept, or judged by the slots).
  void PrefetchNodes(const TSplitLine& line) const;
  /// For a numbered line a few lines ahead, once PrefetchNodes has fetched its edge slot:
  /// fetches the edge that slot leads to, which a look-up of the pair compares.
  void PrefetchEdge(const TSplitLine& line) const;

  /// How many lines ahead the slots, the nodes and the edges are best fetched.
  static constexpr size_t kSlotsAhead = 16;
  static constexpr size_t kNodesAhead = 8;
  static constexpr size_t kEdgesAhead = 4;

private:
  TLvlGraphNode* Node(std::string_view caption, uint64_t hash, uint32_t ordinal);
  // The node Node(_, hash, ordinal) probably returns, as far as known without a trip.
  const TLvlGraphNode* GuessNode(uint64_t hash, uint32_t ordinal) const;

  TLvlGraph& graph_;
  // By caption number, what a look-up found; kept while the graph's captionLookupSerial_
  // stays at keptSerial_.
  std::vector<TLvlGraphNode*> kept_;
  uint64_t keptSerial_ = 0;
  bool keeping_ = true;
};

}  // namespace gozinto
