#include "control/text_measure.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <atomic>
#include <climits>
#include <exception>
#include <mutex>
#include <thread>

namespace gozinto {

QFont FontWithHeight(QFont font, int height) {
  // Line height grows with the pixel size, and is never below it.
  int pixelSize = std::max(height, 1);
  font.setPixelSize(pixelSize);
  while (pixelSize > 1 && QFontMetrics(font).height() > height) font.setPixelSize(--pixelSize);
  return font;
}

int64_t TextWidth(const QFontMetrics& metrics, const QString& text) {
  const int64_t widest = std::max(metrics.maxWidth(), 1);
  const int64_t piece = std::max<int64_t>(kMaxTextWidth / widest, 2);
  if (text.size() <= piece) return metrics.horizontalAdvance(text);
  int64_t width = 0;
  for (qsizetype start = 0; start < text.size();) {
    qsizetype length = std::min<qsizetype>(piece, text.size() - start);
    // A surrogate pair stays in one piece.
    if (start + length < text.size() && text.at(start + length - 1).isHighSurrogate()) --length;
    width += metrics.horizontalAdvance(text.sliced(start, length));
    start += length;
  }
  return width;
}

TTextMeasure MeasureText(const QFontMetricsF& metrics, const QString& text) {
  // A fixed-point advance as QFontMetrics::horizontalAdvance rounds it: halves up.
  const auto advance64 = [&](const QString& piece) { return std::llround(metrics.horizontalAdvance(piece) * 64); };
  const auto rounded = [](int64_t fixed) { return (fixed + 32) >> 6; };
  // The pieces are those TextWidth measures: QFontMetrics::maxWidth is this one rounded.
  const int64_t widest = std::max<int64_t>(qRound(metrics.maxWidth()), 1);
  const int64_t piece = std::max<int64_t>(kMaxTextWidth / widest, 2);
  if (text.size() <= piece) {
    const int64_t fixed = advance64(text);
    // Beyond 2^25 pixels the fixed-point advance Qt draws with has wrapped around.
    return {rounded(fixed), fixed >= 0 && fixed <= INT32_MAX ? static_cast<int32_t>(fixed) : -1};
  }
  int64_t width = 0;
  for (qsizetype start = 0; start < text.size();) {
    qsizetype length = std::min<qsizetype>(piece, text.size() - start);
    if (start + length < text.size() && text.at(start + length - 1).isHighSurrogate()) --length;
    width += rounded(advance64(text.sliced(start, length)));
    start += length;
  }
  return {width, -1};
}

std::string LongCaptionMessage(const std::string& caption, int64_t width) {
  QString start = QString::fromUtf8(caption).left(40);
  if (start.size() > 0 && start.back().isHighSurrogate()) start.chop(1);
  return "The caption \"" + start.toStdString() + "...\" (" + std::to_string(caption.size()) + " bytes) is " +
         std::to_string(width) + " pixels wide, more than the " + std::to_string(kMaxTextWidth) +
         " pixels a caption can be drawn";
}

// A plain copy shares its private part, and the font engine it holds belongs to one thread:
// threads sharing it would take it from each other on every measure. A change and its undo make
// the copy detach; the resolve mask is put back so that the copy equals the font.
QFont DetachedCopy(const QFont& font) {
  QFont copy(font);
  const QFont::Weight weight = copy.weight();
  copy.setWeight(weight == QFont::Normal ? QFont::Bold : QFont::Normal);
  copy.setWeight(weight);
  copy.setResolveMask(font.resolveMask());
  return copy;
}

void MeasureChunks(const QFont& font, std::span<const std::string* const> texts, std::span<TTextMeasure> measures,
                   std::atomic<size_t>& next) {
  const QFontMetricsF metrics(font);
  for (size_t start; (start = next.fetch_add(kMeasureChunk)) < texts.size();)
    for (size_t k = start; k < std::min(start + kMeasureChunk, texts.size()); ++k)
      measures[k] = MeasureText(metrics, QString::fromUtf8(*texts[k]));
}

std::vector<TTextMeasure> TextMeasures(const QFont& font, std::span<const std::string* const> texts, int threads) {
  std::vector<TTextMeasure> measures(texts.size());
  std::atomic<size_t> next{0};
  std::mutex failure;
  std::exception_ptr error;
  auto measure = [&](const QFont& own) {
    try {
      MeasureChunks(own, texts, measures, next);
    } catch (...) {
      next = texts.size();
      const std::lock_guard lock(failure);
      if (!error) error = std::current_exception();
    }
  };
  const size_t helpers =
      std::min<size_t>(static_cast<size_t>(std::max(threads, 1)) - 1, texts.size() / kMeasureChunk / 2);
  {
    std::vector<QFont> fonts;
    for (size_t t = 0; t < helpers; ++t) fonts.push_back(DetachedCopy(font));
    std::vector<std::jthread> pool;
    for (const QFont& own : fonts) pool.emplace_back(measure, std::cref(own));
    measure(font);
  }
  if (error) std::rethrow_exception(error);
  return measures;
}

}  // namespace gozinto
