#pragma once
/// @file
/// TLvlGraphEdgeStyle, how the control routes and draws edges.

#include <QObject>

#include "control_types.h"
#include "../graph/color.h"

namespace gozinto {

class TCustomLvlGraphControl;

/// Edge colours and shape, the mouse distance at which an edge counts as near, and how long
/// edges are split. Colours are TGraphicsColor, 0x00BBGGRR. Setting a value equal to the
/// stored one does nothing.
class TLvlGraphEdgeStyle : public QObject {
  Q_OBJECT
public:
  /// The layout's split modes (TLvlGraphEdgeSplitMode), mirrored so that the meta-object
  /// system can store them by name.
  enum TSplitMode {
    lgesNone = gozinto::lgesNone,                  ///< See TLvlGraphEdgeSplitMode.
    lgesSeparate = gozinto::lgesSeparate,          ///< See TLvlGraphEdgeSplitMode.
    lgesMergeSource = gozinto::lgesMergeSource,    ///< See TLvlGraphEdgeSplitMode.
    lgesMergeTarget = gozinto::lgesMergeTarget,    ///< See TLvlGraphEdgeSplitMode.
    lgesMergeHighest = gozinto::lgesMergeHighest,  ///< See TLvlGraphEdgeSplitMode.
  };
  Q_ENUM(TSplitMode)

private:
  Q_PROPERTY(TSplitMode SplitMode READ StoredSplitMode WRITE SetStoredSplitMode)
  Q_PROPERTY(int MouseDistMax READ MouseDistMax WRITE SetMouseDistMax)
  Q_PROPERTY(gozinto::TLvlGraphEdgeShape Shape READ Shape WRITE SetShape)
  Q_PROPERTY(uint Color READ Color WRITE SetColor)
  Q_PROPERTY(uint BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(uint HighlightColor READ HighlightColor WRITE SetHighlightColor)
  Q_PROPERTY(uint BackHighlightColor READ BackHighlightColor WRITE SetBackHighlightColor)

public:
  /// `control` may be null for a free-standing style (a source for Assign).
  explicit TLvlGraphEdgeStyle(TCustomLvlGraphControl* control);
  /// Clears the owning control's reference to this style first.
  ~TLvlGraphEdgeStyle() override;

  /// The control this style notifies; null for a free-standing style.
  TCustomLvlGraphControl* Control() const { return control_; }

  /// @{
  /// The colour of back edges (clRed at first). A change repaints.
  TGraphicsColor BackColor() const { return backColor_; }
  void SetBackColor(TGraphicsColor value);
  /// @}
  /// @{
  /// The colour of forward edges (clSilver at first). A change repaints.
  TGraphicsColor Color() const { return color_; }
  void SetColor(TGraphicsColor value);
  /// @}
  /// @{
  /// The colour of highlighted back edges (clBlue at first). A change repaints.
  TGraphicsColor BackHighlightColor() const { return backHighlightColor_; }
  void SetBackHighlightColor(TGraphicsColor value);
  /// @}
  /// @{
  /// The colour of highlighted forward edges (clBlack at first). A change repaints.
  TGraphicsColor HighlightColor() const { return highlightColor_; }
  void SetHighlightColor(TGraphicsColor value);
  /// @}
  /// @{
  /// The largest distance in pixels at which the mouse is near an edge (5 at first). Only
  /// stored: the next mouse move uses it.
  int32_t MouseDistMax() const { return mouseDistMax_; }
  void SetMouseDistMax(int32_t value);
  /// @}
  /// @{
  /// Straight or curved edges (lgesCurved at first). A change repaints.
  TLvlGraphEdgeShape Shape() const { return shape_; }
  void SetShape(TLvlGraphEdgeShape value);
  /// @}
  /// @{
  /// How the layout splits long edges (lgesMergeHighest at first). A change relayouts.
  TLvlGraphEdgeSplitMode SplitMode() const { return splitMode_; }
  void SetSplitMode(TLvlGraphEdgeSplitMode value);
  /// @}

  /// Copies every value through the setters. Raises ELvlGraphError with `Cannot assign a
  /// <source class> to a TLvlGraphEdgeStyle.` for any other source.
  void Assign(const QObject* source);
  /// Whether `other` is an edge style with the same values.
  bool Equals(const QObject* other) const;

private:
  TSplitMode StoredSplitMode() const { return static_cast<TSplitMode>(splitMode_); }
  void SetStoredSplitMode(TSplitMode value) { SetSplitMode(static_cast<TLvlGraphEdgeSplitMode>(value)); }
  void SetAndRepaint(TGraphicsColor& field, TGraphicsColor value);

  TGraphicsColor backColor_ = clRed;
  TGraphicsColor color_ = clSilver;
  TCustomLvlGraphControl* control_;
  TGraphicsColor backHighlightColor_ = clBlue;
  TGraphicsColor highlightColor_ = clBlack;
  int32_t mouseDistMax_ = 5;
  TLvlGraphEdgeShape shape_ = lgesCurved;
  TLvlGraphEdgeSplitMode splitMode_ = gozinto::lgesMergeHighest;
};

}  // namespace gozinto
