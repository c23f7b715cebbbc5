#pragma once
/// @file
/// The one place where a TGraphicsColor (0x00BBGGRR, red in the low byte) becomes a QColor.

#include <QColor>

#include "../graph/color.h"

namespace gozinto {

/// The opaque QColor of a TGraphicsColor; bits 24-31 are ignored.
inline QColor ToQColor(TGraphicsColor color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace gozinto
