#pragma once
/// @file
/// A worker thread that walks a text's lines (ForEachEdgeLine), splits them, hashes and
/// numbers their captions, and hands them to one reading thread in order, in batches through
/// a ring.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "caption_ordinals.h"
#include "input_file.h"

namespace gozinto {

/// A line as the worker hands it on: a line with an edge, or a checkpoint of the walk.
struct TSplitLine {
  std::string_view source;  ///< field 2
  std::string_view target;  ///< field 1
  std::string_view third;   ///< field 3 as it stands, empty when there is none
  uint64_t sourceHash = 0;  ///< TLineFeed::Hash of source
  uint64_t targetHash = 0;  ///< TLineFeed::Hash of target
  /// The captions' numbers among the text's distinct captions (TCaptionOrdinals, byte for
  /// byte, the source before the target of each line); TCaptionOrdinals::kNone where a
  /// caption has none.
  uint32_t sourceOrdinal = TCaptionOrdinals::kNone;
  uint32_t targetOrdinal = TCaptionOrdinals::kNone;
  /// The 0-based line number; for a checkpoint, where its line starts in the text.
  size_t line = 0;
  float weight = 0;
  bool hasWeight = false;
  bool checkpoint = false;
  bool sourceIsNew = false;  ///< the source's first appearance in the text
  bool targetIsNew = false;  ///< the target's first appearance (not when it is the source)
};

/// The worker and the ring it fills. The worker stays at most kBatches batches ahead of the
/// batch the reader is in and waits when it gets there; the reader waits only when it has
/// caught up. Destroying it stops the worker (within a batch or a checkpoint) and joins it.
class TLineSplitWorker {
public:
  static constexpr size_t kBatch = 512;
  static constexpr size_t kBatches = 8;

  /// Starts the walk. With `checkpoints` the walk's checkpoints are handed on among the
  /// lines; with `validateUtf8` the worker also works out IsValidUtf8(text) as it goes.
  TLineSplitWorker(std::string_view text, const TReadOptions& options, bool checkpoints, bool validateUtf8);
  ~TLineSplitWorker();
  TLineSplitWorker(const TLineSplitWorker&) = delete;
  TLineSplitWorker& operator=(const TLineSplitWorker&) = delete;

  /// The line at position `n` (0-based over the lines handed on), null after the last;
  /// waits for the worker. Positions before the last ReleaseBefore are gone.
  const TSplitLine* At(size_t n);
  /// As At, but null at once where the worker has not got that far yet.
  const TSplitLine* Peek(size_t n);
  /// The reader is done with the lines before position `n`.
  void ReleaseBefore(size_t n);
  /// Once At has returned null: raises what ended the walk early, otherwise returns its
  /// report and, when asked for at the start, sets `validUtf8`.
  TReadReport Finish(bool* validUtf8);

private:
  class TStopped {};

  void Run();
  // The next batch to fill, once the reader has left it; raises TStopped when the reader
  // is gone.
  std::vector<TSplitLine>& Open(size_t batch);
  void Publish(size_t batches, bool ended);
  // Numbers the captions of a filled batch, in order.
  void Number(std::vector<TSplitLine>& lines);
  const TSplitLine* Get(size_t n) const;

  std::string_view text_;
  TReadOptions options_;
  bool checkpoints_;
  bool validateUtf8_;

  std::mutex mutex_;
  std::condition_variable filled_;
  std::condition_variable freed_;
  // Written under mutex_; read by the reader also without it, to peek.
  std::atomic<size_t> published_{0};
  std::atomic<bool> ended_{false};
  size_t released_ = 0;  // under mutex_
  std::atomic<bool> stop_{false};
  // The worker's results, written before it ends.
  std::exception_ptr error_;
  TReadReport report_;
  bool validUtf8_ = true;
  // The worker's own: the numbers given out so far.
  TCaptionOrdinals ordinals_;
  std::array<std::vector<TSplitLine>, kBatches> ring_;

  // The reader's view: batches it knows to be published, and whether the walk has ended.
  size_t seen_ = 0;
  bool seenEnded_ = false;

  std::thread thread_;  // last: it starts when everything else is in place
};

}  // namespace gozinto
