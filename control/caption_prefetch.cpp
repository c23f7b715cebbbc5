/*
 * Measures a graph's distinct captions on a second thread and answers lookups once that thread is
 * joined. The thread first lists the distinct captions in a hash table, then claims chunks of them
 * through the shared counter next_; Finish may claim chunks on the calling thread too. Each chunk
 * has one owner, so measures are written without a lock.
 */
#include "control/caption_prefetch.h"

#include <QFontMetricsF>
#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <system_error>

#include "graph/lvl_graph.h"

namespace gozinto {

namespace {

// Past every list's end, with room for the fetch_adds of threads still asking.
constexpr size_t kStopped = std::numeric_limits<size_t>::max() / 2;

}  // namespace

TCaptionPrefetch::TCaptionPrefetch(const QFont& font, TCaptionList captions)
    : fontKey_(font.key()),
      threadFont_(DetachedCopy(font)),
      takerFont_(DetachedCopy(font)),
      captions_(std::move(captions)) {
  // Held through the whole layout: without the room its growth left.
  captions_.ShrinkToFit();
  // Started in the body, once the other members are built, since Run uses them at once.
  thread_ = std::thread(&TCaptionPrefetch::Run, this);
}

TCaptionPrefetch::~TCaptionPrefetch() {
  // stop_ ends the listing loop and next_ the measuring loop, so both are set before the join.
  stop_ = true;
  next_ = kStopped;
  if (thread_.joinable()) thread_.join();
}

void TCaptionPrefetch::Run() {
  try {
    // The distinct captions first, each measured once; the table stays for Find.
    const size_t count = captions_.Size();
    // For 5000 captions, 10000 rounds up to 16384 entries; a power of two lets the mask wrap the
    // index, and the free entries end every probe.
    places_.assign(std::bit_ceil(std::max<size_t>(2 * count, 16)), 0);
    const size_t mask = places_.size() - 1;
    const std::hash<std::string_view> hash;
    distinct_.reserve(count);
    for (size_t k = 0; k < count; ++k) {
      if (stop_) return;
      const std::string_view caption = captions_[k];
      for (size_t i = hash(caption) & mask;; i = (i + 1) & mask) {
        if (places_[i] == 0) {
          places_[i] = static_cast<uint32_t>(distinct_.size() + 1);
          distinct_.push_back(static_cast<uint32_t>(k));
          break;
        }
        if (captions_[distinct_[places_[i] - 1]] == caption) break;
      }
    }
    distinct_.shrink_to_fit();
    // Sized in full before ready_ is set, so both threads can write their own elements without the
    // vector moving.
    measures_.resize(distinct_.size());
    {
      // The lock also makes the finished lists visible to a Finish that sees ready_ as true.
      const std::lock_guard lock(listed_);
      ready_ = true;
    }
    MeasureChunks(threadFont_);
  } catch (...) {
    // Keeps the other thread from claiming more chunks; Finish reads error_ after the join.
    next_ = kStopped;
    error_ = std::current_exception();
  }
}

void TCaptionPrefetch::MeasureChunks(const QFont& font) {
  const QFontMetricsF metrics(font);
  // Each fetch_add claims one chunk: if a chunk were 100, 250 captions would give starts 0, 100
  // and 200, the last cut at 250, and 300 would end the loop.
  for (size_t start; (start = next_.fetch_add(kMeasureChunk)) < distinct_.size();)
    for (size_t k = start; k < std::min(start + kMeasureChunk, distinct_.size()); ++k) {
      const std::string_view caption = captions_[distinct_[k]];
      const TTextMeasure measure =
          MeasureText(metrics, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
      measures_[k] = measure.width > kMaxTextWidth ? TCaptionMeasure{-1, -1}
                                                   : TCaptionMeasure{static_cast<int32_t>(measure.width), measure.advance64};
    }
}

bool TCaptionPrefetch::Finish() {
  bool ready = false;
  {
    const std::lock_guard lock(listed_);
    ready = ready_;
  }
  std::exception_ptr failed;
  // Still listing: the thread measures everything itself.
  if (ready) {
    try {
      MeasureChunks(takerFont_);
    } catch (...) {
      next_ = kStopped;
      failed = std::current_exception();
    }
  }
  thread_.join();
  finished_ = !failed && !error_ && !stop_;
  return finished_;
}

const TCaptionMeasure* TCaptionPrefetch::Find(std::string_view caption) const {
  if (!finished_) return nullptr;
  const size_t mask = places_.size() - 1;
  // Probes with the same hash, mask and step as Run, so it meets the caption or a free entry.
  for (size_t i = std::hash<std::string_view>()(caption) & mask; places_[i] != 0; i = (i + 1) & mask) {
    const size_t k = places_[i] - 1;
    if (captions_[distinct_[k]] == caption) return measures_[k].width >= 0 ? &measures_[k] : nullptr;
  }
  return nullptr;
}

void TCaptionPrefetch::AddTo(std::unordered_map<std::string, TCaptionMeasure>& widths) const {
  if (!finished_) return;
  for (size_t k = 0; k < distinct_.size(); ++k)
    if (measures_[k].width >= 0) widths.try_emplace(std::string(captions_[distinct_[k]]), measures_[k]);
}

std::unique_ptr<TCaptionPrefetch> PrefetchCaptions(const TLvlGraph& graph, const QFont& font,
                                                   const std::function<bool(const std::string&)>& known) {
  TCaptionList captions;
  for (const TLvlGraphNode* node : graph.NodeList())
    if (node->Visible() && !(known && known(node->Caption())))
      if (!captions.Add(node->Caption())) return nullptr;  // more text than a list holds: measured later
  if (captions.Size() < kFewCaptions) return nullptr;
  // Starting a thread throws system_error when none can be had; null then leaves the measuring for
  // later.
  try {
    return std::make_unique<TCaptionPrefetch>(font, std::move(captions));
  } catch (const std::system_error&) {
    return nullptr;
  }
}

}  // namespace gozinto
