#include "control/caption_prefetch.h"

#include <limits>

namespace gozinto {

namespace {

// Past every list's end, with room for the fetch_adds of threads still asking.
constexpr size_t kStopped = std::numeric_limits<size_t>::max() / 2;

}  // namespace

TCaptionPrefetch::TCaptionPrefetch(const QFont& font, std::vector<std::string> captions)
    : fontKey_(font.key()), threadFont_(DetachedCopy(font)), takerFont_(DetachedCopy(font)) {
  thread_ = std::thread(&TCaptionPrefetch::Run, this, std::move(captions));
}

TCaptionPrefetch::~TCaptionPrefetch() {
  stop_ = true;
  next_ = kStopped;
  if (thread_.joinable()) thread_.join();
}

void TCaptionPrefetch::Run(std::vector<std::string> captions) {
  try {
    // The distinct captions first, moved into the map that Take hands over: each is measured
    // once and copied no more.
    captions_.reserve(captions.size());
    entries_.reserve(captions.size());
    texts_.reserve(captions.size());
    for (std::string& caption : captions) {
      if (stop_) return;
      const auto [at, added] = captions_.try_emplace(std::move(caption));
      if (!added) continue;
      entries_.push_back(&*at);
      texts_.push_back(&at->first);
    }
    std::vector<std::string>().swap(captions);
    measures_.resize(texts_.size());
    {
      const std::lock_guard lock(listed_);
      ready_ = true;
    }
    MeasureChunks(threadFont_, texts_, measures_, next_);
  } catch (...) {
    next_ = kStopped;
    error_ = std::current_exception();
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
      MeasureChunks(takerFont_, texts_, measures_, next_);
    } catch (...) {
      next_ = kStopped;
      failed = std::current_exception();
    }
  }
  thread_.join();
  if (failed || error_ || stop_) return {};
  for (size_t k = 0; k < entries_.size(); ++k) {
    if (measures_[k].width > kMaxTextWidth) {
      const std::string wide = entries_[k]->first;  // not the key erase destroys
      captions_.erase(wide);
    } else {
      entries_[k]->second = TCaptionMeasure{static_cast<int32_t>(measures_[k].width), measures_[k].advance64};
    }
  }
  return std::move(captions_);
}

}  // namespace gozinto
