#pragma once
/// @file
/// The control's enumerations, registered with Qt's meta-object system so that stored
/// settings read and write them by name.

#include <QObject>

#include "../graph/types.h"

namespace gozinto {

Q_NAMESPACE

/// A caption's measure as the control keeps it; the text is placed from the advance without
/// shaping it again.
struct TCaptionMeasure {
  /// Its width in pixels, drawable (at most the widest line Qt draws correctly).
  int32_t width = 0;
  /// Its advance in 64ths of a pixel; -1 where the text was measured in pieces.
  int32_t advance64 = -1;
};

/// Where a node's caption goes (TLvlGraphNodeStyle::CaptionPosition).
enum TLvlGraphNodeCaptionPosition {
  lgncLeft,   ///< Left of the node, vertically centred.
  lgncTop,    ///< Above the node, horizontally centred (the default).
  lgncRight,  ///< Right of the node, vertically centred.
  lgncBottom  ///< Below the node, horizontally centred.
};
Q_ENUM_NS(TLvlGraphNodeCaptionPosition)

/// Automatic node colouring (TLvlGraphNodeStyle::Coloring).
enum TLvlGraphNodeColoring {
  lgncNone,  ///< Nodes keep the colours they are given.
  lgncRGB    ///< Every layout gives every node a colour of its own (the default).
};
Q_ENUM_NS(TLvlGraphNodeColoring)

/// How a node is drawn (TLvlGraphNodeStyle::Shape).
enum TLvlGraphNodeShape {
  lgnsNone,       ///< Not at all (its image and caption still are).
  lgnsRectangle,  ///< A filled, outlined rectangle (the default).
  lgnsEllipse     ///< A filled, outlined ellipse in the same rectangle.
};
Q_ENUM_NS(TLvlGraphNodeShape)

/// How an edge is drawn (TLvlGraphEdgeStyle::Shape).
enum TLvlGraphEdgeShape {
  lgesStraight,  ///< One straight line, whatever its weight.
  lgesCurved     ///< A Bezier curve; a thick edge as the two borders of its band (the default).
};
Q_ENUM_NS(TLvlGraphEdgeShape)

/// The control's options, one bit each (TCustomLvlGraphControl::Options).
enum TLvlGraphCtrlOption {
  lgoAutoLayout = 0x01,               ///< Changes mark the layout as needed; the next paint lays out.
  lgoHighLevels = 0x02,               ///< Nodes as close to the last level as their successors allow.
  lgoHighlightNodeUnderMouse = 0x04,  ///< The mouse over a node highlights its edges.
  lgoHighlightEdgeNearMouse = 0x08,   ///< The mouse near an edge highlights it.
  lgoMouseSelects = 0x10,             ///< Left clicks select nodes (with Ctrl: toggle).
  /// Nodes placed by PlaceNodesBalanced after the built-in passes: short, straight edges
  /// instead of levels stacked from the top.
  lgoBalancedPlacement = 0x20,
  /// The ends of edges of weight 0 spread along a visible node's side in the order of
  /// their neighbours, instead of meeting in its centre.
  lgoSpreadEdgeEnds = 0x40,
  /// Each edge's weight (a quantity) written as a small label beside its end at a visible
  /// target, where the room between the levels, the target's caption and the labels above it
  /// at that end allow; edges of weight 0 have none.
  lgoEdgeQuantities = 0x80,
};
/// A set of TLvlGraphCtrlOption.
Q_DECLARE_FLAGS(TLvlGraphCtrlOptions, TLvlGraphCtrlOption)
Q_FLAG_NS(TLvlGraphCtrlOptions)

/// Every option but lgoHighLevels (29).
constexpr TLvlGraphCtrlOptions DefaultLvlGraphCtrlOptions() {
  return TLvlGraphCtrlOptions(lgoAutoLayout | lgoHighlightNodeUnderMouse | lgoHighlightEdgeNearMouse |
                              lgoMouseSelects);
}

/// The steps of every paint, in the order they run; TCustomLvlGraphControl::OnDrawStep can
/// skip each or draw on top.
enum TLvlGraphDrawStep {
  lgdsBackground,        ///< Fills the client area with the control's Color.
  lgdsHeader,            ///< The control's Caption, centred at the top.
  lgdsNormalEdges,       ///< The edges that are not highlighted.
  lgdsNodeCaptions,      ///< The captions of the visible nodes.
  lgdsHighlightedEdges,  ///< The highlighted edges, over the captions.
  lgdsNodes,             ///< Node shapes and images, over everything before.
  lgdsFinish             ///< Draws nothing: for a handler to draw on top of everything.
};
Q_ENUM_NS(TLvlGraphDrawStep)

}  // namespace gozinto

Q_DECLARE_OPERATORS_FOR_FLAGS(gozinto::TLvlGraphCtrlOptions)
