#pragma once
// Caption widths measured on a thread of their own while the layout's first steps run: the
// caption font and the captions are known when the layout starts, their widths are needed
// only when the levels are placed.

#include <QFont>
#include <QString>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "control/control_types.h"
#include "control/text_measure.h"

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
  /// Gives the memory back: the list is empty afterwards.
  void Clear() {
    std::string().swap(text_);
    std::vector<uint32_t>().swap(ends_);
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
/// either may change while it runs; the widths stay those of the font it was given. While
/// the layout runs it holds each distinct caption's characters and 12 bytes: the map Take
/// hands over is made only when the measures are taken, after the layout's largest tables
/// are gone.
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
  /// Waits for the measures, taking a share of those not yet begun on the calling thread, and
  /// returns each distinct caption with its measure, leaving out those wider than
  /// kMaxTextWidth (they are an error of the caller's, raised where it measures them). Empty
  /// when measuring failed. Called at most once: the captions' copies go with it.
  std::unordered_map<std::string, TCaptionMeasure> Take();

private:
  void Run();
  // Measures chunks of distinct_ from `next_` on, with `font`, until none is left.
  void MeasureChunks(const QFont& font);

  const QString fontKey_;
  // The thread's font and the one Take measures with: each a font engine of its own.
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
  std::atomic<size_t> next_{0};
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace gozinto
