#pragma once
/// @file
/// Adding the edge lines of a text to a graph: the lines split and their captions hashed on
/// the reading thread itself, or on a worker thread beside it while the reading thread only
/// looks nodes and edges up and creates them.

#include <cstdint>
#include <string_view>

#include "graph.h"
#include "input_file.h"

namespace gozinto {

/// Where a read splits its lines and hashes their captions.
enum class TLineSplitting {
  here,      ///< on the reading thread, line after line
  onWorker,  ///< on a worker thread, handed to the reading thread in batches
};

/// The smallest text whose lines a read splits on a worker: below it, starting a thread
/// costs about as much as it saves.
inline constexpr size_t kWorkerSplitFrom = size_t{1} << 20;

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
  /// Fetches the captions of the nodes PrefetchNodes fetched, which a lookup compares; best
  /// a few lines after PrefetchNodes, once the nodes have arrived.
  void PrefetchCaptions(uint64_t sourceHash, uint64_t targetHash) const;
  /// Whether PrefetchCaptions pays: only once the graph holds so many captions that they
  /// are rarely in a cache any more. Before, it mostly waits for a node that is on its way
  /// and fetches what is there already.
  bool CaptionsWorthFetching() const;
  /// GetEdge(source, target, true) with the captions' hashes.
  TLvlGraphEdge* Edge(std::string_view source, uint64_t sourceHash, std::string_view target, uint64_t targetHash);

  /// How many lines ahead the slots, the nodes and their captions are best fetched.
  static constexpr size_t kSlotsAhead = 16;
  static constexpr size_t kNodesAhead = 8;
  static constexpr size_t kCaptionsAhead = 4;
  /// The number of captions from which CaptionsWorthFetching holds.
  static constexpr size_t kCaptionsFetchedFrom = size_t{1} << 20;

private:
  TLvlGraph& graph_;
};

}  // namespace gozinto
