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
