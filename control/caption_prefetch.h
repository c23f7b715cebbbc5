#pragma once
// Caption widths measured on a thread of their own while the layout's first steps run: the
// caption font and the captions are known when the layout starts, their widths are needed
// only when the levels are placed.

#include <QFont>
#include <QString>
#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "control/control_types.h"
#include "control/text_measure.h"

namespace gozinto {

/// The measures of a set of captions with one font, taken on a thread the object owns. It
/// holds copies of the captions and of the font and nothing of the control or the graph, so
/// either may change while it runs; the widths stay those of the font it was given.
class TCaptionPrefetch {
public:
  /// Starts measuring `captions` (duplicates allowed) with `font`.
  TCaptionPrefetch(const QFont& font, std::vector<std::string> captions);
  /// Stops the measure after the chunk in hand and waits for the thread.
  ~TCaptionPrefetch();
  TCaptionPrefetch(const TCaptionPrefetch&) = delete;
  TCaptionPrefetch& operator=(const TCaptionPrefetch&) = delete;

  /// QFont::key of the font the captions are measured with.
  const QString& FontKey() const { return fontKey_; }
  /// Waits for the measures, taking a share of those not yet begun on the calling thread, and
  /// returns each distinct caption with its measure, leaving out those wider than
  /// kMaxTextWidth (they are an error of the caller's, raised where it measures them). Empty
  /// when measuring failed. Called at most once.
  std::unordered_map<std::string, TCaptionMeasure> Take();

private:
  void Run(std::vector<std::string> captions);

  const QString fontKey_;
  // The thread's font and the one Take measures with: each a font engine of its own.
  const QFont threadFont_;
  const QFont takerFont_;
  std::atomic<bool> stop_{false};
  // Set under `listed_` once `texts_` and `measures_` are final; until then only the thread
  // touches them (and `captions_`).
  std::mutex listed_;
  bool ready_ = false;
  std::unordered_map<std::string, TCaptionMeasure> captions_;
  // Each distinct caption's entry in `captions_` (pointers to entries outlive a rehash) and
  // its text.
  std::vector<std::pair<const std::string, TCaptionMeasure>*> entries_;
  std::vector<const std::string*> texts_;
  std::vector<TTextMeasure> measures_;
  std::atomic<size_t> next_{0};
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace gozinto
