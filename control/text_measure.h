#pragma once
// Text measures of the layout and the paint: a font "of height X" is the font whose line
// height (QFontMetrics::height) is X, or the largest one below it.

#include <QFont>

namespace gozinto {

QFont FontWithHeight(QFont font, int height);

}  // namespace gozinto
