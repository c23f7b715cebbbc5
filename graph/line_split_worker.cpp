#include "graph/line_split_worker.h"

#include "graph/edge_line_walk.h"
#include "graph/line_feed.h"

namespace gozinto {

TLineSplitWorker::TLineSplitWorker(std::string_view text, const TReadOptions& options, bool checkpoints,
                                   bool validateUtf8)
    : text_(text),
      options_(options),
      checkpoints_(checkpoints),
      validateUtf8_(validateUtf8),
      ordinals_(EstimateLineCount(text) / 2, &TLineFeed::Hash) {
  for (std::vector<TSplitLine>& lines : ring_) lines.reserve(kBatch);
  thread_ = std::thread(&TLineSplitWorker::Run, this);
}

TLineSplitWorker::~TLineSplitWorker() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  freed_.notify_all();
  thread_.join();
}

void TLineSplitWorker::Run() {
  size_t batch = 0;
  std::vector<TSplitLine>* lines = nullptr;
  // The text is checked piece by piece as the batches go, each piece ending at a line
  // break: no UTF-8 sequence holds a line break's byte, so the pieces are valid exactly
  // when the whole text is.
  size_t checkedTo = 0;
  bool valid = true;
  auto checkTo = [&](size_t end) {
    if (validateUtf8_ && valid) valid = IsValidUtf8(text_.substr(checkedTo, end - checkedTo));
    checkedTo = end;
  };
  auto handOn = [&](const TSplitLine& line, size_t end) {
    lines->push_back(line);
    if (lines->size() < kBatch) return;
    Number(*lines);
    checkTo(end);
    Publish(++batch, false);
    lines = &Open(batch);
  };
  try {
    lines = &Open(batch);
    TReadReport report = ForEachEdgeLine(
        text_, options_,
        [&](const std::vector<std::string_view>& fields, const float* weight, size_t line) {
          const TSplitLine split{.source = fields[1],
                                 .target = fields[0],
                                 .third = fields.size() > 2 ? fields[2] : std::string_view(),
                                 .sourceHash = TLineFeed::Hash(fields[1]),
                                 .targetHash = TLineFeed::Hash(fields[0]),
                                 .line = line,
                                 .weight = weight ? *weight : 0,
                                 .hasWeight = weight != nullptr,
                                 .checkpoint = false};
          const std::string_view last = fields.back();
          handOn(split, static_cast<size_t>(last.data() + last.size() - text_.data()));
        },
        [&](size_t start) {
          if (stop_) throw TStopped();
          if (!checkpoints_) return;
          TSplitLine checkpoint;
          checkpoint.line = start;
          checkpoint.checkpoint = true;
          handOn(checkpoint, start);
        });
    Number(*lines);
    checkTo(text_.size());
    report_ = std::move(report);
    validUtf8_ = valid;
  } catch (const TStopped&) {
    return;  // the reader is gone
  } catch (...) {
    // The lines before the one that raised are handed on first, as a walk on the reader's
    // own thread would have added them; those of the last batch without numbers.
    error_ = std::current_exception();
  }
  Publish(batch + (lines && !lines->empty() ? 1 : 0), true);
}

void TLineSplitWorker::Number(std::vector<TSplitLine>& lines) {
  // A large text's table is far larger than the caches: the slots are fetched some lines
  // ahead and the keys they lead to a few lines later, so that the trips overlap.
  constexpr size_t kSlotsAhead = 16;
  constexpr size_t kKeysAhead = 8;
  const size_t count = lines.size();
  for (size_t k = 0; k < count; ++k) {
    if (k + kSlotsAhead < count && !lines[k + kSlotsAhead].checkpoint) {
      ordinals_.PrefetchSlot(lines[k + kSlotsAhead].sourceHash);
      ordinals_.PrefetchSlot(lines[k + kSlotsAhead].targetHash);
    }
    if (k + kKeysAhead < count && !lines[k + kKeysAhead].checkpoint) {
      ordinals_.PrefetchKey(lines[k + kKeysAhead].sourceHash);
      ordinals_.PrefetchKey(lines[k + kKeysAhead].targetHash);
    }
    TSplitLine& line = lines[k];
    if (line.checkpoint) continue;
    const size_t before = ordinals_.Count();
    line.sourceOrdinal = ordinals_.Intern(line.source, line.sourceHash);
    line.sourceIsNew = ordinals_.Count() != before;
    line.targetOrdinal = ordinals_.Intern(line.target, line.targetHash);
    line.targetIsNew = ordinals_.Count() != before + line.sourceIsNew;
  }
}

std::vector<TSplitLine>& TLineSplitWorker::Open(size_t batch) {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [&] { return batch < released_ + kBatches || stop_; });
  if (stop_) throw TStopped();
  std::vector<TSplitLine>& lines = ring_[batch % kBatches];
  lines.clear();
  return lines;
}

void TLineSplitWorker::Publish(size_t batches, bool ended) {
  {
    const std::lock_guard lock(mutex_);
    published_.store(batches, std::memory_order_release);
    if (ended) ended_ = true;
  }
  filled_.notify_one();
}

const TSplitLine* TLineSplitWorker::Get(size_t n) const {
  const std::vector<TSplitLine>& lines = ring_[n / kBatch % kBatches];
  const size_t k = n % kBatch;
  return k < lines.size() ? &lines[k] : nullptr;
}

const TSplitLine* TLineSplitWorker::At(size_t n) {
  while (n / kBatch >= seen_) {
    if (seenEnded_) return nullptr;
    std::unique_lock lock(mutex_);
    filled_.wait(lock, [&] { return published_ > seen_ || ended_; });
    seen_ = published_;
    seenEnded_ = ended_;
  }
  return Get(n);
}

const TSplitLine* TLineSplitWorker::Peek(size_t n) {
  if (n / kBatch >= seen_) seen_ = published_.load(std::memory_order_acquire);
  return n / kBatch < seen_ ? Get(n) : nullptr;
}

void TLineSplitWorker::ReleaseBefore(size_t n) {
  {
    const std::lock_guard lock(mutex_);
    released_ = n / kBatch;
  }
  freed_.notify_one();
}

TReadReport TLineSplitWorker::Finish(bool* validUtf8) {
  if (error_) std::rethrow_exception(error_);
  if (validUtf8) *validUtf8 = validUtf8_;
  return std::move(report_);
}

}  // namespace gozinto
