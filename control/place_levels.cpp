// The x position of every level from the widths of the captions it holds: the widths are
// measured here, the positions are ColumnPositions'.

#include <QFontMetrics>
#include <system_error>
#include <thread>

#include "control/caption_layout.h"
#include "control/caption_prefetch.h"
#include "control/lvl_graph_control.h"
#include "control/node_style.h"
#include "control/text_measure.h"
#include "graph/error.h"
#include "graph/lvl_graph.h"
#include "graph/rounding.h"

namespace gozinto {

namespace {

// The narrowest a column may be is this text's width: it grows with the level's node count,
// up to 20 nodes.
std::string ColumnSample(const TLvlGraphLevel& level) { return "NodeX" + std::string(std::min(level.Count(), 20), 'j'); }

}  // namespace

QFont TCustomLvlGraphControl::CaptionFont(int32_t textHeight) const {
  // A font of its own: the paint's font stays as it is.
  return FontWithHeight(font(), RoundHalfEven(static_cast<float>(textHeight) * nodeStyleRef_->CaptionScale() + 0.5f));
}

std::unique_ptr<TCaptionPrefetch> TCustomLvlGraphControl::StartCaptionPrefetch(int32_t textHeight) const {
  const QFont captionFont = CaptionFont(textHeight);
  if (!captionMetrics_ || captionFont.key() != captionWidthFont_) return PrefetchCaptions(*graph_, captionFont);
  return PrefetchCaptions(*graph_, captionFont, [this](const std::string& caption) { return KnownMeasure(caption) != nullptr; });
}

QFont TCustomLvlGraphControl::LayoutCaptionFont() const { return CaptionFont(TextHeight()); }

std::vector<int32_t> TCustomLvlGraphControl::ColumnWidths(const QFont& font, int32_t nodeWidth) {
  // The measure of every visible node's caption, level by level: from the cache, from those
  // measured ahead, or from a new cache entry measured below. (Pointers to entries outlive a
  // rehash, iterators do not.)
  using TEntry = std::pair<const std::string, TCaptionMeasure>*;
  std::vector<const TCaptionMeasure*> measures;
  std::vector<size_t> levelEnds;
  std::vector<TEntry> fresh;
  std::vector<const std::string*> texts;
  for (const TLvlGraphLevel* level : graph_->LevelList()) {
    for (const TLvlGraphNode* node : level->NodeList()) {
      if (!node->Visible()) continue;
      const std::string& caption = node->Caption();
      if (const TCaptionMeasure* known = KnownMeasure(caption)) {
        measures.push_back(known);
        continue;
      }
      const TEntry entry = &*captionWidths_.try_emplace(caption).first;
      measures.push_back(&entry->second);
      fresh.push_back(entry);
      texts.push_back(&entry->first);
    }
    levelEnds.push_back(measures.size());
  }
  std::vector<TTextMeasure> measured;
  try {
    measured = TextMeasures(font, texts, static_cast<int>(std::thread::hardware_concurrency()));
  } catch (...) {
    for (const TEntry entry : fresh) captionWidths_.erase(captionWidths_.find(entry->first));
    throw;
  }
  // As if the captions were measured one after the other in the walk: those before a caption
  // too wide to draw keep their widths, that one raises the error, the later ones are not
  // cached.
  for (size_t k = 0; k < fresh.size(); ++k) {
    if (measured[k].width > kMaxTextWidth) {
      const std::string caption = fresh[k]->first;
      for (size_t later = k; later < fresh.size(); ++later) captionWidths_.erase(captionWidths_.find(fresh[later]->first));
      throw ELvlGraphError(LongCaptionMessage(caption, measured[k].width));
    }
    fresh[k]->second = TCaptionMeasure{static_cast<int32_t>(measured[k].width), measured[k].advance64};
  }
  std::vector<int32_t> widths;
  widths.reserve(levelEnds.size());
  size_t k = 0;
  for (const TLvlGraphLevel* level : graph_->LevelList()) {
    int32_t width = std::max(nodeWidth, CaptionWidth(ColumnSample(*level)));
    for (const size_t end = levelEnds[widths.size()]; k < end; ++k) width = std::max(width, measures[k]->width);
    widths.push_back(width);
  }
  return widths;
}

void TCustomLvlGraphControl::PlaceLevels(int32_t textHeight) {
  const TLvlGraphNodeStyle& style = *nodeStyleRef_;
  const QFont captionFont = CaptionFont(textHeight);
  UseCaptionFont(captionFont);
  // The captions measured ahead, unless the font has changed since (a handler of the run's
  // may have changed it or the caption scale): widths of another font never enter the cache.
  // Those of captions that have left the graph since are still right for the font.
  std::unique_ptr<TCaptionPrefetch> prefetch = std::move(captionPrefetch_);
  if (prefetch && prefetch->FontKey() == captionWidthFont_) {
    if (prefetch->Finish()) {
      // The new ones leave out what the earlier ones know: those go into the cache.
      if (prefetchedWidths_) prefetchedWidths_->AddTo(captionWidths_);
      prefetchedWidths_ = std::move(prefetch);
    }
  } else {
    // Sized once for every caption: growing it step by step rehashed it some twenty times.
    captionWidths_.reserve(static_cast<size_t>(graph_->NodeCount()));
  }

  const std::vector<int32_t> positions = ColumnPositions(ColumnWidths(captionFont, style.Width()), CaptionLayoutOf(style));
  for (size_t i = 0; i < positions.size(); ++i) graph_->Levels(static_cast<int32_t>(i))->SetDrawPosition(positions[i]);
}

}  // namespace gozinto
