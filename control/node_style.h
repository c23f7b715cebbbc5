#pragma once
/// @file
/// TLvlGraphNodeStyle, how the control lays out and draws nodes.

#include <QObject>

#include "control_types.h"

namespace gozinto {

class TCustomLvlGraphControl;

/// Node width, gaps, caption placement and size, node shape and automatic colouring. Every
/// real change notifies the owning control: a relayout for geometry, a repaint for looks, an
/// immediate recolouring when Coloring becomes lgncRGB (not while the control is being
/// loaded from its stored settings). Setting a value equal to the stored one does nothing.
class TLvlGraphNodeStyle : public QObject {
  Q_OBJECT
  // Stored in this order; DefaultImageIndex and Coloring are always stored.
  Q_CLASSINFO("StoredAlways", "DefaultImageIndex,Coloring")
  Q_PROPERTY(gozinto::TLvlGraphNodeCaptionPosition CaptionPosition READ CaptionPosition WRITE SetCaptionPosition)
  Q_PROPERTY(float CaptionScale READ CaptionScale WRITE SetCaptionScale)
  Q_PROPERTY(gozinto::TLvlGraphNodeShape Shape READ Shape WRITE SetShape)
  Q_PROPERTY(int GapLeft READ GapLeft WRITE SetGapLeft)
  Q_PROPERTY(int GapTop READ GapTop WRITE SetGapTop)
  Q_PROPERTY(int GapRight READ GapRight WRITE SetGapRight)
  Q_PROPERTY(int GapBottom READ GapBottom WRITE SetGapBottom)
  Q_PROPERTY(int Width READ Width WRITE SetWidth)
  Q_PROPERTY(int DefaultImageIndex READ DefaultImageIndex WRITE SetDefaultImageIndex)
  Q_PROPERTY(gozinto::TLvlGraphNodeColoring Coloring READ Coloring WRITE SetColoring)

public:
  /// `control` may be null for a free-standing style (a source for Assign).
  explicit TLvlGraphNodeStyle(TCustomLvlGraphControl* control);
  /// Clears the owning control's reference to this style first.
  ~TLvlGraphNodeStyle() override;

  /// The control this style notifies; null for a free-standing style.
  TCustomLvlGraphControl* Control() const { return control_; }

  /// @{
  /// Where captions go (lgncTop at first). A change relayouts.
  TLvlGraphNodeCaptionPosition CaptionPosition() const { return captionPosition_; }
  void SetCaptionPosition(TLvlGraphNodeCaptionPosition value);
  /// @}
  /// @{
  /// Caption font height as a multiple of the control's text height (0.7 at first); the
  /// layout's minNodeSize too (TLvlGraph::ScaleNodeSizes). A change relayouts; NaN on either
  /// side counts as a change.
  float CaptionScale() const { return captionScale_; }
  void SetCaptionScale(float value);
  /// @}
  /// @{
  /// Automatic colouring (lgncRGB at first: every layout recolours every node). Choosing
  /// lgncRGB recolours at once, unless the control is loading stored settings.
  TLvlGraphNodeColoring Coloring() const { return coloring_; }
  void SetColoring(TLvlGraphNodeColoring value);
  /// @}
  /// @{
  /// The image drawn on nodes whose ImageIndex lies outside the image list (-1 at first:
  /// none). A change repaints.
  int32_t DefaultImageIndex() const { return defaultImageIndex_; }
  void SetDefaultImageIndex(int32_t value);
  /// @}
  /// @{
  /// Pixels kept free around a node and its caption: below (1 at first), left (2), right (2)
  /// and above (1). A change relayouts.
  int32_t GapBottom() const { return gapBottom_; }
  void SetGapBottom(int32_t value);
  int32_t GapLeft() const { return gapLeft_; }
  void SetGapLeft(int32_t value);
  int32_t GapRight() const { return gapRight_; }
  void SetGapRight(int32_t value);
  int32_t GapTop() const { return gapTop_; }
  void SetGapTop(int32_t value);
  /// @}
  /// @{
  /// The node's shape (lgnsRectangle at first). A change repaints.
  TLvlGraphNodeShape Shape() const { return shape_; }
  void SetShape(TLvlGraphNodeShape value);
  /// @}
  /// @{
  /// Every node's width in pixels (10 at first). A change relayouts.
  int32_t Width() const { return width_; }
  void SetWidth(int32_t value);
  /// @}

  /// Copies everything but Coloring through the setters. Raises ELvlGraphError with `Cannot
  /// assign a <source class> to a TLvlGraphNodeStyle.` (`Nil` for none) for any other
  /// source.
  void Assign(const QObject* source);
  /// Whether `other` is a node style with the same values; Coloring is not compared; a NaN
  /// CaptionScale equals nothing (but the style itself).
  bool Equals(const QObject* other) const;

private:
  template <class T>
  void SetAndRelayout(T& field, T value);
  template <class T>
  void SetAndRepaint(T& field, T value);

  TLvlGraphNodeCaptionPosition captionPosition_ = lgncTop;
  float captionScale_ = 0.7f;
  TLvlGraphNodeColoring coloring_ = lgncRGB;
  TCustomLvlGraphControl* control_;
  int32_t defaultImageIndex_ = -1;
  int32_t gapBottom_ = 1;
  int32_t gapLeft_ = 2;
  int32_t gapRight_ = 2;
  int32_t gapTop_ = 1;
  TLvlGraphNodeShape shape_ = lgnsRectangle;
  int32_t width_ = 10;
};

/// Raises the ELvlGraphError of a failed Assign. Its message is `Cannot assign a <source
/// class> to a <target class>.`, with `Nil` for no source.
[[noreturn]] void RaiseAssignError(const QObject* source, const QObject* target);

}  // namespace gozinto
