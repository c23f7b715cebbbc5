#pragma once
// The control's enumerations, registered with Qt's meta-object system so that stored
// settings read and write them by name.

#include <QObject>

#include "graph/types.h"

namespace gozinto {
Q_NAMESPACE

enum TLvlGraphNodeCaptionPosition { lgncLeft, lgncTop, lgncRight, lgncBottom };
Q_ENUM_NS(TLvlGraphNodeCaptionPosition)

enum TLvlGraphNodeColoring { lgncNone, lgncRGB };
Q_ENUM_NS(TLvlGraphNodeColoring)

enum TLvlGraphNodeShape { lgnsNone, lgnsRectangle, lgnsEllipse };
Q_ENUM_NS(TLvlGraphNodeShape)

enum TLvlGraphEdgeShape { lgesStraight, lgesCurved };
Q_ENUM_NS(TLvlGraphEdgeShape)

enum TLvlGraphCtrlOption {
  lgoAutoLayout = 0x01,
  lgoHighLevels = 0x02,
  lgoHighlightNodeUnderMouse = 0x04,
  lgoHighlightEdgeNearMouse = 0x08,
  lgoMouseSelects = 0x10,
};
Q_DECLARE_FLAGS(TLvlGraphCtrlOptions, TLvlGraphCtrlOption)
Q_FLAG_NS(TLvlGraphCtrlOptions)

constexpr TLvlGraphCtrlOptions DefaultLvlGraphCtrlOptions() {
  return TLvlGraphCtrlOptions(lgoAutoLayout | lgoHighlightNodeUnderMouse | lgoHighlightEdgeNearMouse |
                              lgoMouseSelects);
}

enum TLvlGraphDrawStep {
  lgdsBackground,
  lgdsHeader,
  lgdsNormalEdges,
  lgdsNodeCaptions,
  lgdsHighlightedEdges,
  lgdsNodes,
  lgdsFinish
};
Q_ENUM_NS(TLvlGraphDrawStep)

}  // namespace gozinto

Q_DECLARE_OPERATORS_FOR_FLAGS(gozinto::TLvlGraphCtrlOptions)
