#include "control/text_measure.h"

#include <QFontMetrics>

namespace gozinto {

QFont FontWithHeight(QFont font, int height) {
  // Line height grows with the pixel size, and is never below it.
  int pixelSize = std::max(height, 1);
  font.setPixelSize(pixelSize);
  while (pixelSize > 1 && QFontMetrics(font).height() > height) font.setPixelSize(--pixelSize);
  return font;
}

}  // namespace gozinto

namespace gozinto {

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

}  // namespace gozinto
