#pragma once
// Caption widths measured on a thread of their own while the layout's first steps run: the
// caption font and the captions are known when the layout starts, their widths are needed
// only when the levels are placed.

#include <QFont>
#include <QString>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "control/control_types.h"
#include "control/text_measure.h"
#include "graph/types.h"

namespace gozinto {

/// Captions one after the other in one string: a caption costs its characters and 4 bytes,
/// where a string of its own cost 32 bytes and a block of the heap for all but the shortest.
class TCaptionList {
public:
  /// Appends `caption`; false (and nothing appended) when the list's characters would pass
  /// 4 GB.
  bool Add(std::string_view caption) {
    if (caption.size() > UINT32_MAX - text_.size()) return false;
    text_.append(caption);
    ends_.push_back(static_cast<uint32_t>(text_.size()));
    return true;
  }
  size_t Size() const { return ends_.size(); }
  /// Gives back the room grown beyond the captions.
  void ShrinkToFit() {
    text_.shrink_to_fit();
    ends_.shrink_to_fit();
  }
  std::string_view operator[](size_t index) const {
    const uint32_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
  }

private:
  std::string text_;
  std::vector<uint32_t> ends_;
};

/// The measures of a set of captions with one font, taken on a thread the object owns. It
/// holds copies of the captions and of the font and nothing of the control or the graph, so
/// either may change while it runs; the widths stay those of the font it was given. Each
/// distinct caption costs its characters and about 24 bytes: the control keeps the object as it is
/// after the layout and reads the widths from it in place (neither an export nor a paint
/// makes a cache entry for each of a million captions).
class TCaptionPrefetch {
public:
  /// Starts measuring `captions` (duplicates allowed) with `font`.
  TCaptionPrefetch(const QFont& font, TCaptionList captions);
  /// Stops the measure after the chunk in hand and waits for the thread.
  ~TCaptionPrefetch();
  TCaptionPrefetch(const TCaptionPrefetch&) = delete;
  TCaptionPrefetch& operator=(const TCaptionPrefetch&) = delete;

  /// QFont::key of the font the captions are measured with.
  const QString& FontKey() const { return fontKey_; }
  /// Waits for the measures, taking a share of those not yet begun on the calling thread;
  /// false when measuring failed (Find then knows nothing). Called at most once.
  bool Finish();
  /// After Finish: the measure of `caption`, null when it was not among the captions or is
  /// wider than kMaxTextWidth (an error of the caller's, raised where it measures it).
  const TCaptionMeasure* Find(std::string_view caption) const;
  /// After Finish: every caption Find knows into `widths`, where it is not there yet.
  void AddTo(std::unordered_map<std::string, TCaptionMeasure>& widths) const;

private:
  void Run();
  // Measures chunks of distinct_ from `next_` on, with `font`, until none is left.
  void MeasureChunks(const QFont& font);

  const QString fontKey_;
  // The thread's font and the one Finish measures with: each a font engine of its own.
  const QFont threadFont_;
  const QFont takerFont_;
  std::atomic<bool> stop_{false};
  TCaptionList captions_;
  // Set under `listed_` once `distinct_` and `measures_` are final; until then only the
  // thread touches them.
  std::mutex listed_;
  bool ready_ = false;
  // The first place in captions_ of each distinct caption, and its measure; a width of -1
  // marks a caption wider than kMaxTextWidth.
  std::vector<uint32_t> distinct_;
  std::vector<TCaptionMeasure> measures_;
  // Open addressing, at most half full: place in distinct_ plus one, 0 for a free entry.
  std::vector<uint32_t> places_;
  bool finished_ = false;
  std::atomic<size_t> next_{0};
  std::exception_ptr error_;
  std::thread thread_;
};

/// Fewer captions than this are measured where the levels are placed: a thread of their own
/// would gain nothing.
inline constexpr size_t kFewCaptions = 2 * kMeasureChunk;

/// Starts measuring the captions of `graph`'s visible nodes with `font`, except those
/// `known` holds, on a thread of their own; null when fewer than kFewCaptions are left or
/// no thread is to be had (they are measured where the levels are placed then). Only reads
/// the graph, and only here: a reading thread may call it for a graph the control does not
/// have yet.
std::unique_ptr<TCaptionPrefetch> PrefetchCaptions(const TLvlGraph& graph, const QFont& font,
                                                   const std::function<bool(const std::string&)>& known = {});

}  // namespace gozinto
