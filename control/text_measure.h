#pragma once
// Text measures of the layout and the paint: a font "of height X" is the font whose line
// height (QFontMetrics::height) is X, or the largest one below it.

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "control_types.h"

namespace gozinto {

QFont FontWithHeight(QFont font, int height);

/// The widest single line of text Qt lays out and draws correctly: its text positions are
/// fixed-point numbers that wrap beyond 2^25 pixels.
inline constexpr int64_t kMaxTextWidth = (int64_t{1} << 24) - 1;

/// The advance width of `text`, also beyond kMaxTextWidth (where Qt's own measure wraps
/// around): a text that could pass it is measured in pieces, which may differ from one
/// measure by the sub-pixel rounding of each piece.
int64_t TextWidth(const QFontMetrics& metrics, const QString& text);

/// A text's measure: `width` as TextWidth gives it, and `advance64` the advance a line of the
/// text is laid out with, in 64ths of a pixel (Qt's fixed-point unit) when the text was measured
/// in one piece, -1 otherwise. `width` is `advance64` rounded as Qt rounds it.
struct TTextMeasure {
  int64_t width = 0;
  int32_t advance64 = -1;
  friend bool operator==(const TTextMeasure&, const TTextMeasure&) = default;
};

/// TextWidth(QFontMetrics(font), text) with the exact advance beside it, where `metrics` is
/// QFontMetricsF(font).
TTextMeasure MeasureText(const QFontMetricsF& metrics, const QString& text);

/// The error of a caption `width` pixels wide, more than kMaxTextWidth: it names the caption
/// by its start, since the whole of it may be millions of characters.
std::string LongCaptionMessage(const std::string& caption, int64_t width);

/// A copy of `font` with a private part of its own, equal to it in every respect: a thread
/// that measures with it has a font engine of its own.
QFont DetachedCopy(const QFont& font);

/// Texts are measured in chunks of this many: few enough trips to the shared counter, small
/// enough that the threads end together.
inline constexpr size_t kMeasureChunk = 256;

/// measures[k] = MeasureText(QFontMetricsF(font), texts[k]) for the chunks of k that `next`
/// hands out, until it hands out none below texts.size(). Threads that share `next` share the
/// work, each with a font of its own (DetachedCopy); raising `next` past the end stops them
/// after their current chunk.
void MeasureChunks(const QFont& font, std::span<const std::string* const> texts, std::span<TTextMeasure> measures,
                   std::atomic<size_t>& next);

/// The MeasureText of each UTF-8 text with `font`, in the texts' order: the measures one
/// QFontMetricsF(font) gives, taken on up to `threads` threads (the calling one among
/// them), each with a copy of the font and so a font engine of its own. Few texts are
/// measured on the calling thread alone.
std::vector<TTextMeasure> TextMeasures(const QFont& font, std::span<const std::string* const> texts, int threads);

}  // namespace gozinto
