#pragma once
// TLvlGraphEdgeStyle: edge colours and shape, the mouse distance at which an edge counts as
// near, and how long edges are split. Colours are TGraphicsColor, 0x00BBGGRR.

#include <QObject>

#include "control/control_types.h"
#include "graph/color.h"

namespace gozinto {

class TCustomLvlGraphControl;

class TLvlGraphEdgeStyle : public QObject {
  Q_OBJECT
public:
  // The layout's split modes, mirrored so that the meta-object system can store them by name.
  enum TSplitMode {
    lgesNone = gozinto::lgesNone,
    lgesSeparate = gozinto::lgesSeparate,
    lgesMergeSource = gozinto::lgesMergeSource,
    lgesMergeTarget = gozinto::lgesMergeTarget,
    lgesMergeHighest = gozinto::lgesMergeHighest,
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
  explicit TLvlGraphEdgeStyle(TCustomLvlGraphControl* control);
  ~TLvlGraphEdgeStyle() override;

  TCustomLvlGraphControl* Control() const { return control_; }

  TGraphicsColor BackColor() const { return backColor_; }
  void SetBackColor(TGraphicsColor value);
  TGraphicsColor Color() const { return color_; }
  void SetColor(TGraphicsColor value);
  TGraphicsColor BackHighlightColor() const { return backHighlightColor_; }
  void SetBackHighlightColor(TGraphicsColor value);
  TGraphicsColor HighlightColor() const { return highlightColor_; }
  void SetHighlightColor(TGraphicsColor value);
  // Only stored: the next mouse move uses it.
  int32_t MouseDistMax() const { return mouseDistMax_; }
  void SetMouseDistMax(int32_t value);
  TLvlGraphEdgeShape Shape() const { return shape_; }
  void SetShape(TLvlGraphEdgeShape value);
  TLvlGraphEdgeSplitMode SplitMode() const { return splitMode_; }
  void SetSplitMode(TLvlGraphEdgeSplitMode value);

  void Assign(const QObject* source);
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
