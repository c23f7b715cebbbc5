#pragma once
// Text measures of the layout and the paint: a font "of height X" is the font whose line
// height (QFontMetrics::height) is X, or the largest one below it.

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gozinto {

QFont FontWithHeight(QFont font, int height);

/// The widest single line of text Qt lays out and draws correctly: its text positions are
/// fixed-point numbers that wrap beyond 2^25 pixels.
inline constexpr int64_t kMaxTextWidth = (int64_t{1} << 24) - 1;

/// The advance width of `text`, also beyond kMaxTextWidth (where Qt's own measure wraps
/// around): a text that could pass it is measured in pieces, which may differ from one
/// measure by the sub-pixel rounding of each piece.
int64_t TextWidth(const QFontMetrics& metrics, const QString& text);

/// The error of a caption `width` pixels wide, more than kMaxTextWidth: it names the caption
/// by its start, since the whole of it may be millions of characters.
std::string LongCaptionMessage(const std::string& caption, int64_t width);

/// The TextWidth of each UTF-8 text with `font`, in the texts' order: the widths one
/// QFontMetrics(font) gives, measured on up to `threads` threads (the calling one among
/// them), each with a copy of the font and so a font engine of its own. Few texts are
/// measured on the calling thread alone.
std::vector<int64_t> TextWidths(const QFont& font, std::span<const std::string* const> texts, int threads);

}  // namespace gozinto
