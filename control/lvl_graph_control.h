#pragma once
// TCustomLvlGraphControl: the custom-drawn view of a layered graph. Owns one graph and its
// node and edge style, turns their change reports into repaint and relayout requests (the
// relayout is deferred to the next paint), bundles requests under an update lock, and holds
// the per-view state painting, mouse handling and scrolling share. TLvlGraphControl only
// publishes properties.

#include <QAbstractScrollArea>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "control/control_types.h"
#include "graph/color.h"
#include "graph/types.h"

namespace gozinto {

class TLvlGraph;
class TLvlGraphNodeStyle;
class TLvlGraphEdgeStyle;
class TLvlGraphImageList;
class TImageChangeLink;

class TCustomLvlGraphControl : public QAbstractScrollArea {
  Q_OBJECT
public:
  using TNotifyEvent = std::function<void(TCustomLvlGraphControl* sender)>;
  using TLvlGraphDrawEvent =
      std::function<void(TCustomLvlGraphControl* sender, TLvlGraphDrawStep step, bool& skip)>;
  using TLvlGraphMinimizeOverlappingsEvent =
      std::function<void(int32_t minPos, int32_t nodeGapInFront, int32_t nodeGapBehind)>;
  using TMouseEvent = std::function<void(TCustomLvlGraphControl* sender, QMouseEvent* event)>;
  using TKeyEvent = std::function<void(TCustomLvlGraphControl* sender, QKeyEvent* event)>;
  // May change the hint text the control has just built.
  using TShowHintEvent = std::function<void(TCustomLvlGraphControl* sender, std::string& hintText)>;

  explicit TCustomLvlGraphControl(QWidget* parent = nullptr);
  ~TCustomLvlGraphControl() override;

  TLvlGraph* Graph() const { return graph_.get(); }
  TLvlGraphNodeStyle* NodeStyle() const { return nodeStyleRef_; }
  // Copies the given style into the owned one (Assign); the owned object stays.
  void SetNodeStyle(const TLvlGraphNodeStyle* style);
  TLvlGraphEdgeStyle* EdgeStyle() const { return edgeStyleRef_; }

  TLvlGraphCtrlOptions Options() const { return options_; }
  void SetOptions(TLvlGraphCtrlOptions value);
  float PixelPerWeight() const { return pixelPerWeight_; }
  TLvlGraphNode* NodeUnderMouse() const { return nodeUnderMouse_; }
  TLvlGraphEdge* EdgeNearMouse() const { return edgeNearMouse_; }

  // Background colour, 0x00BBGGRR.
  TGraphicsColor Color() const { return color_; }
  void SetColor(TGraphicsColor value);
  // The control's own caption, drawn as a header above the levels.
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  // A frame of this many pixels around the viewport.
  int32_t BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int32_t value);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool value) { showHint_ = value; }

  TLvlGraphImageList* Images() const { return images_; }
  void SetImages(TLvlGraphImageList* images);

  // The update lock: repaint requests made while it is held become one repaint at the last
  // EndUpdate. EndUpdate without BeginUpdate raises (empty message) and changes nothing.
  void BeginUpdate() { ++updateLock_; }
  void EndUpdate();
  int32_t UpdateLock() const { return updateLock_; }

  // Repaint request: dropped while the layout runs inside a paint, held under the update lock.
  void Invalidate();
  // Marks the layout as needed (only with lgoAutoLayout), then Invalidate.
  void InvalidateAutoLayout();

  bool LayoutNeeded() const { return layoutNeeded_; }
  bool InvalidatePending() const { return invalidatePending_; }
  bool InAutoLayout() const { return inAutoLayout_; }
  bool UpdatingScrollBars() const { return updatingScrollBars_; }
  // Repaint requests that reached Qt since construction (a seam for tests).
  int64_t RepaintRequests() const { return repaintRequests_; }

  // True while stored settings are being applied (see stored_settings.h).
  bool IsLoading() const { return loading_ > 0; }

  // Every node a colour of its own, spread over the RGB cube.
  void ColorNodesRGB();

  // The screen height the layout reads; by default the height of the control's screen.
  int32_t ScreenHeight() const;
  void SetScreenHeight(std::optional<int32_t> height) { screenHeight_ = height; }
  // The default size of a new control.
  QSize sizeHint() const override { return QSize(200, 200); }
  // Client size = the viewport plus the border frame around it.
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  // The pixel height of one line of caption text: QFontMetrics::height() of the font when
  // the native window exists, otherwise the font's pixel size, at least 10.
  int32_t TextHeight() const;
  // Room above the levels for the control's caption: 1.5 text heights, 0 without a caption.
  int32_t HeaderHeight() const;

  // The painter of the paint in progress, for OnDrawStep handlers: client coordinates (the
  // origin is the outer corner of the border frame, nothing scrolled), clipped to the
  // repainted area. Pen, brush and font a handler leaves set carry over into the following
  // steps. Null outside a paint.
  QPainter* Canvas() const { return canvas_; }

  // Draws the laid-out drawing unscrolled onto a device of the given size (an image, an SVG
  // file): the paint's steps without the layout run. Stores edge points and caption
  // rectangles as a paint does.
  void RenderDrawing(QPainter& painter, QSize size);

  // Scrolling.
  int32_t ScrollLeft() const { return scrollLeft_; }
  int32_t ScrollTop() const { return scrollTop_; }
  int32_t ScrollLeftMax() const { return scrollLeftMax_; }
  int32_t ScrollTopMax() const { return scrollTopMax_; }
  void SetScrollLeft(int32_t value);
  void SetScrollTop(int32_t value);
  void UpdateScrollBars();
  // The extent of the drawing in unscrolled pixels.
  QPoint GetGraphSize() const;

  // Hit testing on the geometry of the last paint, in client coordinates.
  TLvlGraphNode* GetNodeAt(int32_t x, int32_t y) const;
  TLvlGraphEdge* GetEdgeAt(int32_t x, int32_t y, int32_t& distance) const;
  static int32_t GetDistancePointPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  static int32_t GetDistancePointLine(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Highlights the edges of a node, continued through hidden nodes, or the long edge an edge
  // belongs to; none removes every highlight.
  void HighlightConnected(TLvlGraphElement* element);
  // The hint of the node under the mouse (sources, the node, targets) or of the edge near it,
  // lines separated by a carriage return, after OnShowHint had its say.
  std::string HintText();

  // Events: an assigned layout event replaces the built-in step.
  TLvlGraphDrawEvent OnDrawStep;
  TNotifyEvent OnEndAutoLayout;
  TNotifyEvent OnMinimizeCrossings;
  TLvlGraphMinimizeOverlappingsEvent OnMinimizeOverlappings;
  TNotifyEvent OnSelectionChanged;
  TNotifyEvent OnStartAutoLayout;
  // Framework events, fired before the control's own reaction.
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TShowHintEvent OnShowHint;

  // The control's own virtual operations, in their fixed order.
  virtual void GraphInvalidate(TLvlGraph* sender);
  virtual void GraphSelectionChanged(TLvlGraph* sender);
  virtual void GraphStructureChanged(TLvlGraph* sender, TLvlGraphElement* element,
                                     TStructureOperation operation);
  virtual void DoStartAutoLayout();
  virtual void MinimizeCrossings();
  virtual void PlaceLevels(int32_t textHeight);
  virtual void MinimizeOverlappings(int32_t minPos, int32_t nodeGapInFront, int32_t nodeGapBehind);
  virtual void DoEndAutoLayout();
  virtual void DrawEdge(QPainter& painter, TLvlGraphEdge* edge);
  virtual bool DoDrawStep(TLvlGraphDrawStep step);
  virtual void AutoLayout();

protected:
  friend class TLvlGraphNodeStyle;
  friend class TLvlGraphEdgeStyle;
  friend class TStoredSettingsLoading;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  void SetNodeUnderMouse(TLvlGraphNode* node);
  void SetEdgeNearMouse(TLvlGraphEdge* edge);
  // Lines per wheel notch, -1 for a page: the platform's setting.
  virtual int WheelScrollLines() const;
  // For a derived control whose own AutoLayout chooses the scale of edge weights.
  void SetPixelPerWeight(float value) { pixelPerWeight_ = value; }

private:
  void ClearNodeStyleReference() { nodeStyleRef_ = nullptr; }
  void ClearEdgeStyleReference() { edgeStyleRef_ = nullptr; }
  bool RunLayoutForPaint();
  void PaintSteps(QPainter& painter, const QRect& background);
  void ComputeEdgeCoords();
  void DrawEdges(QPainter& painter, bool highlighted);
  void DrawCaptions(QPainter& painter, int32_t textHeight);
  void DrawNodes(QPainter& painter);
  // Client coordinates of a viewport position (the border frame lies outside the viewport).
  QPoint ClientPos(const QPointF& viewportPos) const;
  // A caption's width in the given font, measured once per caption and font.
  int32_t CaptionWidth(const QFont& font, const std::string& caption);
  int32_t ColumnWidth(const TLvlGraphLevel& level, const QFont& font, int32_t nodeWidth);
  void OnScrollBarAction(Qt::Orientation orientation, int action);

  std::unique_ptr<TLvlGraphEdgeStyle> edgeStyle_;
  TLvlGraphEdgeStyle* edgeStyleRef_ = nullptr;
  TLvlGraphEdge* edgeNearMouse_ = nullptr;
  std::unique_ptr<TLvlGraph> graph_;
  std::unique_ptr<TImageChangeLink> imageChangeLink_;
  TLvlGraphImageList* images_ = nullptr;
  std::unique_ptr<TLvlGraphNodeStyle> nodeStyle_;
  TLvlGraphNodeStyle* nodeStyleRef_ = nullptr;
  TLvlGraphNode* nodeUnderMouse_ = nullptr;
  TLvlGraphCtrlOptions options_ = DefaultLvlGraphCtrlOptions();
  float pixelPerWeight_ = 0;
  int32_t scrollLeft_ = 0;
  int32_t scrollLeftMax_ = 0;
  int32_t scrollTopMax_ = 0;
  int32_t scrollTop_ = 0;
  int32_t updateLock_ = 0;
  bool invalidatePending_ = false;
  bool layoutNeeded_ = false;
  bool inAutoLayout_ = false;
  bool updatingScrollBars_ = false;

  TGraphicsColor color_ = clWhite;
  QString caption_;
  int32_t borderWidth_ = 0;
  bool showHint_ = true;
  int32_t loading_ = 0;
  int64_t repaintRequests_ = 0;
  std::optional<int32_t> screenHeight_;
  QString captionWidthFont_;
  std::unordered_map<std::string, int32_t> captionWidths_;
  // The part of the client area being repainted; nothing outside it is drawn.
  QRect paintClip_;
  QPainter* canvas_ = nullptr;
  // The offsets the caption rectangles were stored with, to turn them back into unscrolled
  // pixels after a scroll that has not been painted yet.
  QPoint captionRectOffset_;
};

// The published face of the control: its properties, stored settings read and write them.
class TLvlGraphControl : public TCustomLvlGraphControl {
  Q_OBJECT
  Q_MOC_INCLUDE("control/node_style.h")
  Q_MOC_INCLUDE("control/edge_style.h")
  Q_CLASSINFO("StoredAlways", "")
  Q_PROPERTY(gozinto::TLvlGraphNodeStyle* NodeStyle READ NodeStyle)
  Q_PROPERTY(gozinto::TLvlGraphEdgeStyle* EdgeStyle READ EdgeStyle)
  Q_PROPERTY(gozinto::TLvlGraphCtrlOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(uint Color READ Color WRITE SetColor)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
  Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
  Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
  Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)

public:
  explicit TLvlGraphControl(QWidget* parent = nullptr) : TCustomLvlGraphControl(parent) {}

  // Reachable with the Tab key.
  bool TabStop() const { return focusPolicy() & Qt::TabFocus; }
  void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus); }
};

}  // namespace gozinto
