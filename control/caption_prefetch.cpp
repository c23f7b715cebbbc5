#include "control/caption_prefetch.h"

#include <QFontMetricsF>
#include <algorithm>
#include <bit>
#include <functional>
#include <limits>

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
  thread_ = std::thread(&TCaptionPrefetch::Run, this);
}

TCaptionPrefetch::~TCaptionPrefetch() {
  stop_ = true;
  next_ = kStopped;
  if (thread_.joinable()) thread_.join();
}

void TCaptionPrefetch::Run() {
  try {
    // The distinct captions first, each measured once: an open-addressing table of places
    // in captions_ (plus one, 0 for a free entry), at most half full, dropped once listed.
    const size_t count = captions_.Size();
    std::vector<uint32_t> places(std::bit_ceil(std::max<size_t>(2 * count, 16)));
    const size_t mask = places.size() - 1;
    const std::hash<std::string_view> hash;
    distinct_.reserve(count);
    for (size_t k = 0; k < count; ++k) {
      if (stop_) return;
      const std::string_view caption = captions_[k];
      for (size_t i = hash(caption) & mask;; i = (i + 1) & mask) {
        if (places[i] == 0) {
          places[i] = static_cast<uint32_t>(distinct_.size() + 1);
          distinct_.push_back(static_cast<uint32_t>(k));
          break;
        }
        if (captions_[distinct_[places[i] - 1]] == caption) break;
      }
    }
    std::vector<uint32_t>().swap(places);
    distinct_.shrink_to_fit();
    measures_.resize(distinct_.size());
    {
      const std::lock_guard lock(listed_);
      ready_ = true;
    }
    MeasureChunks(threadFont_);
  } catch (...) {
    next_ = kStopped;
    error_ = std::current_exception();
  }
}

void TCaptionPrefetch::MeasureChunks(const QFont& font) {
  const QFontMetricsF metrics(font);
  for (size_t start; (start = next_.fetch_add(kMeasureChunk)) < distinct_.size();)
    for (size_t k = start; k < std::min(start + kMeasureChunk, distinct_.size()); ++k) {
      const std::string_view caption = captions_[distinct_[k]];
      const TTextMeasure measure =
          MeasureText(metrics, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
      measures_[k] = measure.width > kMaxTextWidth ? TCaptionMeasure{-1, -1}
                                                   : TCaptionMeasure{static_cast<int32_t>(measure.width), measure.advance64};
    }
}

std::unordered_map<std::string, TCaptionMeasure> TCaptionPrefetch::Take() {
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
  if (failed || error_ || stop_) return {};
  std::unordered_map<std::string, TCaptionMeasure> taken;
  taken.reserve(distinct_.size());
  for (size_t k = 0; k < distinct_.size(); ++k)
    if (measures_[k].width >= 0) taken.emplace(captions_[distinct_[k]], measures_[k]);
  // The map is the control's cache from now on; the copies would only stand beside it.
  captions_.Clear();
  std::vector<uint32_t>().swap(distinct_);
  std::vector<TCaptionMeasure>().swap(measures_);
  return taken;
}

}  // namespace gozinto
