#pragma once
/// @file
/// TCustomLvlGraphControl, the Qt widget that shows a TLvlGraph, and TLvlGraphControl, its
/// published face.

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QPainterPath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "control_types.h"
#include "../graph/color.h"
#include "../graph/types.h"
#include "../layout/hit_index.h"

namespace gozinto {

class TLvlGraph;
class TCaptionPrefetch;
class TLvlGraphNodeStyle;
class TLvlGraphEdgeStyle;
class TLvlGraphImageList;
class TImageChangeLink;
struct TLayoutSettings;
struct TLaidOutGraph;
struct TPaintStore;

/// A quantity label the last paint wrote (lgoEdgeQuantities).
struct TEdgeQuantityLabel {
  /// The edge whose target end it marks (the last edge of a chain).
  TLvlGraphEdge* edge;
  /// The weight as written.
  QString text;
  /// Where it went, in client coordinates of that paint.
  QRect rect;
};

/// The custom-drawn view of a layered graph: a QAbstractScrollArea painting its viewport.
/// Owns one graph and its node and edge style, turns their change reports into repaint and
/// relayout requests (the relayout is deferred to the next paint), bundles requests under an
/// update lock, and holds the per-view state painting, mouse handling and scrolling share.
/// TLvlGraphControl publishes its properties to Qt's property system.
///
/// Coordinates: "client" coordinates have their origin at the outer corner of the border
/// frame (BorderWidth pixels outside the viewport); the model's positions (a level's or a
/// node's DrawPosition) are unscrolled, and the paint subtracts ScrollLeft and ScrollTop.
/// Everything runs on the GUI thread; handlers are called synchronously. Exceptions never
/// leave Qt's event handlers: a failed layout stays needed and the next paint tries again.
class TCustomLvlGraphControl : public QAbstractScrollArea {
  Q_OBJECT
public:
  /// An event naming only the control.
  using TNotifyEvent = std::function<void(TCustomLvlGraphControl* sender)>;
  /// A draw step is about to run; setting `skip` (false on entry) leaves it out. The
  /// handler may draw on Canvas().
  using TLvlGraphDrawEvent =
      std::function<void(TCustomLvlGraphControl* sender, TLvlGraphDrawStep step, bool& skip)>;
  /// Replaces the layout's first placement pass; gets the pass's three values.
  using TLvlGraphMinimizeOverlappingsEvent =
      std::function<void(int32_t minPos, int32_t nodeGapInFront, int32_t nodeGapBehind)>;
  /// A mouse event of the viewport, before the control's own reaction.
  using TMouseEvent = std::function<void(TCustomLvlGraphControl* sender, QMouseEvent* event)>;
  /// A key event, before the control's own reaction.
  using TKeyEvent = std::function<void(TCustomLvlGraphControl* sender, QKeyEvent* event)>;
  /// A paint's layout failed with this reason (the paint shows it instead of the drawing).
  using TLayoutFailedEvent = std::function<void(TCustomLvlGraphControl* sender, const std::string& reason)>;
  /// May change the hint text the control has just built.
  using TShowHintEvent = std::function<void(TCustomLvlGraphControl* sender, std::string& hintText)>;

  /// A 200 x 200 control with an empty graph, default styles, white background,
  /// DefaultLvlGraphCtrlOptions(), hints on and no image list.
  explicit TCustomLvlGraphControl(QWidget* parent = nullptr);
  /// Stops all repainting for good, then destroys the graph (reporting nothing to the
  /// control's events) and the styles.
  ~TCustomLvlGraphControl() override;

  /// The graph shown; owned by the control for its whole life. Fill it through its model
  /// operations: every structure change marks the layout as needed (with lgoAutoLayout).
  TLvlGraph* Graph() const { return graph_.get(); }
  /// Shows `graph` (not null, with no handlers of its own) instead: the graph shown so far is
  /// destroyed without reporting to the control, the mouse forgets its node and edge, the
  /// layout is marked as needed and OnSelectionChanged fires when a selection went away.
  /// For a graph filled elsewhere, for instance read off the GUI thread and handed over whole.
  void ReplaceGraph(std::unique_ptr<TLvlGraph> graph);
  /// ReplaceGraph with a graph laid out elsewhere (LayOutAway in layout/layout_steps.h, with
  /// this control's LayoutSettings captured before): the next layout run, still fired by the
  /// paint with OnStartAutoLayout and OnEndAutoLayout, only places the levels, colours (with
  /// lgncRGB) and updates the scroll ranges, and the process-wide generator continues from
  /// where the run left its copy. Settings that differ only in what the placement steps read
  /// (client height, gaps, header) run those steps again; when anything else may have changed
  /// the layout in between (the other settings, the built-in crossing step's generator has
  /// drawn since, or the layout was invalidated again) the run lays out in full as usual.
  /// A control whose own AutoLayout or layout steps are replaced must not be given one.
  /// `captions`, when given, are the graph's captions being measured with LayoutCaptionFont
  /// beside that layout (PrefetchCaptions): the levels are then placed with their widths.
  void ReplaceLaidOutGraph(TLaidOutGraph laidOut, std::unique_ptr<TCaptionPrefetch> captions = nullptr);
  /// The font the next layout run measures captions with, for measuring them elsewhere
  /// beside a layout made for ReplaceLaidOutGraph.
  QFont LayoutCaptionFont() const;
  /// What the GUI-free steps of a layout run would read now: options, split mode, hidden
  /// node budget, crossing method (built-in, a TThoroughCrossingsHandler with its options,
  /// or another handler), gaps and sizes from the font, node style, caption, client and
  /// screen height. Read on the GUI thread; the window should exist, since the text height
  /// does not follow the font before.
  TLayoutSettings LayoutSettings() const;
  /// The owned node style; change its properties directly.
  TLvlGraphNodeStyle* NodeStyle() const { return nodeStyleRef_; }
  /// Copies the given style into the owned one (Assign); the owned object stays.
  void SetNodeStyle(const TLvlGraphNodeStyle* style);
  /// The owned edge style; change its properties directly.
  TLvlGraphEdgeStyle* EdgeStyle() const { return edgeStyleRef_; }

  /// @{
  /// The options (DefaultLvlGraphCtrlOptions() at first). A different set marks the layout
  /// as needed (when the new set holds lgoAutoLayout) and repaints; one that differs only in
  /// lgoEdgeQuantities just repaints. Switching
  /// lgoBalancedPlacement off puts every node back at 0, so that the built-in placement,
  /// which only moves nodes down, stacks the levels from the top again.
  TLvlGraphCtrlOptions Options() const { return options_; }
  void SetOptions(TLvlGraphCtrlOptions value);
  /// @}
  /// @{
  /// The most hidden nodes the layout's long-edge splitting may create (a negative value sets
  /// no limit). A split that needs more fails before creating any, with an ELvlGraphError
  /// naming the count; the default keeps the hidden nodes under about 1.6 GB. A
  /// change relayouts.
  int64_t HiddenNodeBudget() const { return hiddenNodeBudget_; }
  void SetHiddenNodeBudget(int64_t value);
  static constexpr int64_t kDefaultHiddenNodeBudget = 2'000'000;
  /// @}
  /// Pixels per unit of edge weight, chosen by the last layout; node heights and edge
  /// widths follow it.
  float PixelPerWeight() const { return pixelPerWeight_; }
  /// The visible node under the mouse, null when none.
  TLvlGraphNode* NodeUnderMouse() const { return nodeUnderMouse_; }
  /// The edge nearest the mouse within EdgeStyle()->MouseDistMax(), null when none.
  TLvlGraphEdge* EdgeNearMouse() const { return edgeNearMouse_; }

  /// @{
  /// Background colour, 0x00BBGGRR (clWhite at first). A change repaints.
  TGraphicsColor Color() const { return color_; }
  void SetColor(TGraphicsColor value);
  /// @}
  /// @{
  /// The control's own caption, drawn as a header above the levels (empty at first: no
  /// header). A change relayouts, since the header takes room above the nodes.
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  /// @}
  /// @{
  /// A frame of this many pixels around the viewport (0 at first). A change repaints.
  int32_t BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int32_t value);
  /// @}
  /// @{
  /// Whether hovering shows the hint (HintText) as a tooltip (true at first).
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool value) { showHint_ = value; }
  /// @}

  /// The image list the nodes' images come from; null (the default) draws no images.
  TLvlGraphImageList* Images() const { return images_; }
  /// Uses `images` (not owned; null for none) and repaints. The control repaints whenever
  /// the list changes and forgets a list that is destroyed while set.
  void SetImages(TLvlGraphImageList* images);

  /// Takes the update lock: repaint requests made while it is held become one repaint at
  /// the last EndUpdate. Bracket many changes with it; EndUpdate must run also when the work
  /// in between fails.
  void BeginUpdate() { ++updateLock_; }
  /// Releases the update lock and, at the last release, repaints when a repaint or a layout
  /// is owed. Without BeginUpdate raises ELvlGraphError("") and changes nothing.
  void EndUpdate();
  /// The nesting depth of BeginUpdate.
  int32_t UpdateLock() const { return updateLock_; }

  /// Repaint request: dropped while the layout runs inside a paint, held under the update
  /// lock, otherwise passed to Qt (which repaints later).
  void Invalidate();
  /// Marks the layout as needed (only with lgoAutoLayout), then Invalidate.
  void InvalidateAutoLayout();

  /// Whether the next paint runs AutoLayout first (with lgoAutoLayout).
  bool LayoutNeeded() const { return layoutNeeded_; }
  /// Whether a repaint is owed for when the update lock is released.
  bool InvalidatePending() const { return invalidatePending_; }
  /// Whether a paint is running AutoLayout.
  bool InAutoLayout() const { return inAutoLayout_; }
  /// Whether UpdateScrollBars is running.
  bool UpdatingScrollBars() const { return updatingScrollBars_; }
  /// Repaint requests that reached Qt since construction (a seam for tests).
  int64_t RepaintRequests() const { return repaintRequests_; }

  /// True while stored settings are being applied (see stored_settings.h).
  bool IsLoading() const { return loading_ > 0; }

  /// Every node a colour of its own, spread over the RGB cube (BuildPalette).
  void ColorNodesRGB();

  /// The screen height the layout reads (its largest drawing is twice that); by default
  /// the height of the control's screen.
  int32_t ScreenHeight() const;
  /// Fixes the screen height the layout reads; none returns to the control's screen.
  void SetScreenHeight(std::optional<int32_t> height) { screenHeight_ = height; }
  /// The default size of a new control: 200 x 200.
  QSize sizeHint() const override { return QSize(200, 200); }
  /// @{
  /// Client size = the viewport plus the border frame around it (scroll bars excluded).
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  /// @}
  /// The pixel height of one line of caption text: QFontMetrics::height() of the font when
  /// the native window exists, otherwise the font's pixel size, at least 10.
  int32_t TextHeight() const;
  /// Room above the levels for the control's caption: 1.5 text heights, 0 without a caption.
  int32_t HeaderHeight() const;

  /// The painter of the paint in progress, for OnDrawStep handlers: client coordinates (the
  /// origin is the outer corner of the border frame, nothing scrolled), clipped to the
  /// repainted area. Pen, brush and font a handler leaves set carry over into the following
  /// steps. Null outside a paint.
  QPainter* Canvas() const { return canvas_; }

  /// Draws the laid-out drawing unscrolled onto a device of the given size (an image, an SVG
  /// file): the paint's steps without the layout run. Stores edge points and caption
  /// rectangles as a paint does.
  void RenderDrawing(QPainter& painter, QSize size);
  /// As RenderDrawing, the whole drawing scaled by `scale` (the painter is scaled here) and,
  /// as at a zoom, without captions that would be under 4 pixels high: a picture of the
  /// whole, such as an overview.
  void RenderScaled(QPainter& painter, float scale);
  /// As RenderScaled (`scale` 1: RenderDrawing), only the draw steps from `first` to `last`
  /// and only what can show in `clip` (drawing coordinates, unscaled). The painter's device
  /// may hold a strip of the picture, the painter translated to it: the steps' pixels inside
  /// the strip are those of the whole picture wherever no line crosses the strip's border
  /// (Qt traces a cut line anew), so the captions step is the one to draw strip by strip.
  void RenderPart(QPainter& painter, float scale, const QRect& clip, TLvlGraphDrawStep first = lgdsBackground,
                  TLvlGraphDrawStep last = lgdsFinish);

  /// @{
  /// The scroll offsets in pixels and their largest allowed values (negative when the
  /// drawing fits).
  int32_t ScrollLeft() const { return scrollLeft_; }
  int32_t ScrollTop() const { return scrollTop_; }
  int32_t ScrollLeftMax() const { return scrollLeftMax_; }
  int32_t ScrollTopMax() const { return scrollTopMax_; }
  /// @}
  /// @{
  /// Sets a scroll offset, clamped to 0 .. its maximum; a change updates the scroll bars and
  /// repaints.
  void SetScrollLeft(int32_t value);
  void SetScrollTop(int32_t value);
  /// @}
  /// @{
  /// Whether a horizontal wheel, a sideways touchpad swipe and Shift with the wheel scroll
  /// sideways, by the same steps as the wheel scrolls down (false at first: the wheel scrolls
  /// only vertically and ignores sideways turns).
  bool HorizontalWheel() const { return horizontalWheel_; }
  void SetHorizontalWheel(bool value) { horizontalWheel_ = value; }
  /// @}
  /// @{
  /// Whether the fractions of a pixel that small wheel deltas (high-resolution wheels,
  /// touchpads) leave are kept for the next event (false at first: every event's steps are
  /// truncated on their own, so that deltas smaller than a step do not scroll at all).
  bool PreciseWheel() const { return preciseWheel_; }
  void SetPreciseWheel(bool value) { preciseWheel_ = value; }
  /// @}
  /// @{
  /// The scale the drawing is shown at (1 at first, not stored): between MinZoom() and
  /// kMaxZoom. The scroll offsets and ranges are in pixels of the window, the model's
  /// positions and the hit tests' results in pixels of the drawing; a zoom never runs a
  /// layout. SetZoom keeps the drawing's point in the middle of the window where it is;
  /// SetZoomAt keeps the one under `anchor` (client coordinates).
  float Zoom() const { return zoom_; }
  void SetZoom(float value);
  void SetZoomAt(float value, QPoint anchor);
  /// The smallest zoom: the one that fits the whole drawing into the window, 1 when it fits
  /// already.
  float MinZoom() const;
  static constexpr float kMaxZoom = 8;
  /// The zoom at which the whole drawing fits into the window (never above 1), then set: the
  /// scroll bars have nothing left to scroll.
  void ZoomToFit();
  /// One step in (`steps` > 0) or out, a factor of 1.25 each, around `anchor`.
  void ZoomBy(double steps, QPoint anchor);
  /// @}
  /// @{
  /// Whether Ctrl with the wheel zooms around the pointer (false at first: Ctrl+wheel
  /// scrolls as the plain wheel does).
  bool WheelZoom() const { return wheelZoom_; }
  void SetWheelZoom(bool value) { wheelZoom_ = value; }
  /// @}
  /// The offsets the paint in progress subtracts from the model's positions: ScrollLeft and
  /// ScrollTop at Zoom 1; (0, 0) at any other zoom, where Canvas() is scaled and scrolled
  /// itself. An OnDrawStep handler that draws at a model position minus PaintOffset() draws
  /// on the drawing at every zoom.
  QPoint PaintOffset() const { return QPoint(scrollLeft_, scrollTop_); }
  /// The keys beyond the scroll bars' arrows and pages: Home goes to the top, End to the
  /// bottom, Ctrl+Home to the start (top left), Ctrl+End to the end (bottom right); Escape
  /// clears the selection (with lgoMouseSelects); Ctrl++ and Ctrl+- zoom in and out a step,
  /// Ctrl+0 fits the drawing into the window, Ctrl+1 shows it at 100 %. Returns whether
  /// `key` was one of these.
  bool NavigationKey(int key, Qt::KeyboardModifiers modifiers);
  /// Scrolls the centre of `node` as near to the middle of the window as the scroll ranges
  /// allow.
  void ScrollToNode(const TLvlGraphNode* node);
  /// Whether a drag is moving the drawing (the middle button anywhere, the left one on the
  /// background).
  bool Panning() const { return panning_; }
  /// Recomputes the scroll ranges from GetGraphSize and the client size, clamps the offsets
  /// and shows them on the scroll bars. Does nothing before the window exists.
  void UpdateScrollBars();
  /// The extent of the drawing in unscrolled pixels, captions included.
  QPoint GetGraphSize() const;

  /// The visible node at a point in client coordinates (geometry of the last layout, scroll
  /// offsets and Zoom), null when none.
  TLvlGraphNode* GetNodeAt(int32_t x, int32_t y) const;
  /// The edge nearest a point in client coordinates, measured to the straight line between
  /// the edge's end points of the last paint (the point taken as that paint showed it, with
  /// the offsets and Zoom of now); `distance` receives the distance in pixels of the drawing
  /// (INT32_MAX and null without edges).
  TLvlGraphEdge* GetEdgeAt(int32_t x, int32_t y, int32_t& distance) const;
  /// The distance of two points, rounded.
  static int32_t GetDistancePointPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  /// The distance of (x, y) from the segment (x1, y1)-(x2, y2): to the nearer end, or to
  /// the foot of the perpendicular when that lies within the segment.
  static int32_t GetDistancePointLine(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  /// Highlights the edges of a node, continued through hidden nodes, or the long edge an edge
  /// belongs to; none removes every highlight.
  void HighlightConnected(TLvlGraphElement* element);
  /// The hint of the node under the mouse (sources, the node, targets) or of the edge near it,
  /// lines separated by a carriage return, after OnShowHint had its say. Complete: the
  /// tooltip on screen lists at most 25 sources and 25 targets, then how many more.
  std::string HintText();

  /// The quantity labels the last paint placed, top to bottom per target, in level order;
  /// empty without lgoEdgeQuantities. Drawn in the lgdsNodeCaptions step.
  const std::vector<TEdgeQuantityLabel>& EdgeQuantityLabels() const { return edgeQuantities_; }

  /// Fired once per draw step of every paint, in TLvlGraphDrawStep order; see
  /// TLvlGraphDrawEvent. Without a handler every step is drawn.
  TLvlGraphDrawEvent OnDrawStep;
  /// Fired at the end of every AutoLayout.
  TNotifyEvent OnEndAutoLayout;
  /// Replaces the built-in crossing minimisation when assigned.
  TNotifyEvent OnMinimizeCrossings;
  /// Replaces the built-in first placement pass when assigned.
  TLvlGraphMinimizeOverlappingsEvent OnMinimizeOverlappings;
  /// Fired whenever the graph's selection changes (after the repaint request), with the
  /// control as sender. Walk the selection from Graph()->FirstSelected().
  TNotifyEvent OnSelectionChanged;
  /// Fired by every paint whose layout failed, after it drew the reason; the layout stays
  /// needed, so the next paint fires it again if the layout fails again. Runs inside the
  /// paint: a handler that shows a window must do so later (a queued call).
  TLayoutFailedEvent OnLayoutFailed;
  /// Fired at the start of every AutoLayout.
  TNotifyEvent OnStartAutoLayout;
  /// @{
  /// Qt's mouse and key events, fired before the control's own reaction.
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  /// @}
  /// Fired by HintText after the control has built the hint; may change it.
  TShowHintEvent OnShowHint;

  /// @name Virtual operations
  /// A derived control may replace any of them.
  /// @{

  /// The graph's OnInvalidate: Invalidate.
  virtual void GraphInvalidate(TLvlGraph* sender);
  /// The graph's OnSelectionChanged: fires OnSelectionChanged with the control as sender.
  virtual void GraphSelectionChanged(TLvlGraph* sender);
  /// The graph's OnStructureChanged. For a node or an edge (not a level): a removed
  /// NodeUnderMouse or EdgeNearMouse is forgotten, then, with lgoAutoLayout,
  /// InvalidateAutoLayout.
  virtual void GraphStructureChanged(TLvlGraph* sender, TLvlGraphElement* element,
                                     TStructureOperation operation);
  /// Fires OnStartAutoLayout.
  virtual void DoStartAutoLayout();
  /// OnMinimizeCrossings when assigned, otherwise TLvlGraph::MinimizeCrossings.
  virtual void MinimizeCrossings();
  /// Sets every level's DrawPosition from the widths of the captions it holds.
  virtual void PlaceLevels(int32_t textHeight);
  /// OnMinimizeOverlappings when assigned, otherwise the graph's MinimizeOverlappings on
  /// every level.
  virtual void MinimizeOverlappings(int32_t minPos, int32_t nodeGapInFront, int32_t nodeGapBehind);
  /// Fires OnEndAutoLayout.
  virtual void DoEndAutoLayout();
  /// Draws one edge with the painter's current pen, from its DrawnAt start to its end.
  /// Below a Zoom of 0.2, where a thousand edges share a pixel, edges are drawn in batches
  /// without it.
  virtual void DrawEdge(QPainter& painter, TLvlGraphEdge* edge);
  /// Fires OnDrawStep; returns whether the step is drawn.
  virtual bool DoDrawStep(TLvlGraphDrawStep step);
  /// The whole layout, under the update lock: levels, long-edge splitting, crossing
  /// minimisation, level and node placement, colouring (with lgncRGB), scroll ranges, each
  /// step raising as it does; clears LayoutNeeded at its end. The paint calls it when the
  /// layout is needed; called from outside a paint, it repaints once at its end.
  virtual void AutoLayout();
  /// @}

protected:
  friend class TLvlGraphNodeStyle;
  friend class TLvlGraphEdgeStyle;
  friend class TStoredSettingsLoading;

  /// @{
  /// Qt's event handlers: the paint (with the layout when it is due), scroll ranges on
  /// resize and show, mouse and key events (firing the On... events first), the wheel, the
  /// hint. Exceptions do not leave them.
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  /// @}

  /// Changes NodeUnderMouse; with lgoHighlightNodeUnderMouse highlights its edges.
  void SetNodeUnderMouse(TLvlGraphNode* node);
  /// Changes EdgeNearMouse; with lgoHighlightEdgeNearMouse highlights it, unless the
  /// highlight of a node under the mouse takes precedence.
  void SetEdgeNearMouse(TLvlGraphEdge* edge);
  /// Finds the node and the edge under the pointer's last position again (the drawing moved
  /// under it); forgets both when the pointer is outside the control.
  void RefreshUnderMouse();
  /// Lines per wheel notch, -1 for a page: the platform's setting.
  virtual int WheelScrollLines() const;
  /// For a derived control whose own AutoLayout chooses the scale of edge weights.
  void SetPixelPerWeight(float value) { pixelPerWeight_ = value; }

private:
  void HookGraph();
  // The complete hint after OnShowHint, and the one to show: capped lists, unless a handler
  // wrote its own text.
  std::pair<std::string, std::string> HintTexts();
  void ClearNodeStyleReference() { nodeStyleRef_ = nullptr; }
  void ClearEdgeStyleReference() { edgeStyleRef_ = nullptr; }
  // The reason when the layout failed.
  std::optional<std::string> RunLayoutForPaint();
  // The background and one line saying why there is no drawing.
  void DrawLayoutFailure(QPainter& painter, const std::string& reason);
  void PaintSteps(QPainter& painter, const QRect& background, TLvlGraphDrawStep first = lgdsBackground,
                  TLvlGraphDrawStep last = lgdsFinish);
  // RenderDrawing with captions left out as at the zoom `shownScale`.
  void RenderAt(QPainter& painter, const QRect& clip, float shownScale, TLvlGraphDrawStep first = lgdsBackground,
                TLvlGraphDrawStep last = lgdsFinish);
  void ComputeEdgeCoords();
  void DrawEdges(QPainter& painter, bool highlighted);
  void DrawCaptions(QPainter& painter, int32_t textHeight);
  void DrawNodes(QPainter& painter);
  // edge_quantities.cpp: the labels of lgoEdgeQuantities.
  void PlaceEdgeQuantities(const QFontMetrics& metrics);
  void DrawEdgeQuantities(QPainter& painter, int32_t textHeight);
  // The paint at a zoom other than 1: the steps in unscrolled drawing coordinates on a
  // scaled painter.
  void PaintZoomed(QPainter& painter, const QRect& clientClip);
  // Below a fifth: edges as lines between device pixels, duplicates left out, in one call
  // per colour; nodes under a pixel wide as device rectangles. False otherwise (and for
  // nodes with images), where the plain drawing runs.
  bool DrawEdgesCollapsed(QPainter& painter, bool highlighted);
  bool DrawNodesCollapsed(QPainter& painter);
  // A client point in unscrolled pixels of the drawing (the identity plus the offsets at
  // Zoom 1).
  int64_t DrawingX(int32_t x) const;
  int64_t DrawingY(int32_t y) const;
  // An extent of the drawing in pixels of the window.
  int32_t Zoomed(int32_t extent) const;
  // Client coordinates of a viewport position (the border frame lies outside the viewport).
  QPoint ClientPos(const QPointF& viewportPos) const;
  // Caption widths are measured once per caption and font: UseCaptionFont chooses the font
  // CaptionWidth measures with (and forgets the widths of another font, also those measured
  // ahead). The measure keeps
  // the exact advance too (TTextMeasure), which places a caption's text without shaping it
  // again.
  void UseCaptionFont(const QFont& font);
  int32_t CaptionWidth(const std::string& caption) { return CaptionMeasure(caption).width; }
  const TCaptionMeasure& CaptionMeasure(const std::string& caption);
  // The measure of `caption` already known for the caption font, from the cache or from
  // those measured ahead; null when it still has to be measured.
  const TCaptionMeasure* KnownMeasure(const std::string& caption) const;
  // The width of every level's column: its widest visible caption, at least the node width
  // and a sample text that grows with the level's node count. The captions not measured yet
  // are measured together with `font`, the caption font, on several threads.
  std::vector<int32_t> ColumnWidths(const QFont& font, int32_t nodeWidth);
  // The font PlaceLevels measures captions with.
  QFont CaptionFont(int32_t textHeight) const;
  // Measures the visible nodes' captions not cached for CaptionFont(textHeight) on a thread
  // of their own, for PlaceLevels to take; null when they are few.
  std::unique_ptr<TCaptionPrefetch> StartCaptionPrefetch(int32_t textHeight) const;
  void OnScrollBarAction(Qt::Orientation orientation, int action);
  // One axis of the wheel: the new offset for `delta`, keeping the remainder in `remainder`
  // with PreciseWheel.
  int64_t WheelTarget(int64_t offset, int64_t delta, int64_t client, int64_t& remainder) const;
  // Starts, continues and ends moving the drawing with the pointer; the Begin and Move
  // functions return whether the event belongs to a drag.
  bool BeginPan(const QMouseEvent& event, bool onNode);
  bool MovePan(const QMouseEvent& event);
  void EndPan(const QMouseEvent& event);

  std::unique_ptr<TLvlGraphEdgeStyle> edgeStyle_;
  TLvlGraphEdgeStyle* edgeStyleRef_ = nullptr;
  TLvlGraphEdge* edgeNearMouse_ = nullptr;
  std::unique_ptr<TLvlGraph> graph_;
  // The layout ReplaceLaidOutGraph took over, until the next layout run uses or drops it.
  std::unique_ptr<TLaidOutGraph> adopted_;
  // The captions measured beside the layout taken over, for its levels' placement.
  std::unique_ptr<TCaptionPrefetch> adoptedCaptions_;
  std::unique_ptr<TImageChangeLink> imageChangeLink_;
  TLvlGraphImageList* images_ = nullptr;
  std::unique_ptr<TLvlGraphNodeStyle> nodeStyle_;
  TLvlGraphNodeStyle* nodeStyleRef_ = nullptr;
  TLvlGraphNode* nodeUnderMouse_ = nullptr;
  TLvlGraphCtrlOptions options_ = DefaultLvlGraphCtrlOptions();
  float pixelPerWeight_ = 0;
  int64_t hiddenNodeBudget_ = kDefaultHiddenNodeBudget;
  int32_t scrollLeft_ = 0;
  int32_t scrollLeftMax_ = 0;
  int32_t scrollTopMax_ = 0;
  int32_t scrollTop_ = 0;
  int32_t updateLock_ = 0;
  bool invalidatePending_ = false;
  bool layoutNeeded_ = false;
  bool inAutoLayout_ = false;
  // While a drawing is rendered into a picture or a file (RenderAt): nothing points at it, so
  // the paint leaves the hit index to the next hit test, which rebuilds it when it needs to.
  bool rendering_ = false;
  bool updatingScrollBars_ = false;
  float zoom_ = 1;
  bool wheelZoom_ = false;
  bool horizontalWheel_ = false;
  bool preciseWheel_ = false;
  int64_t wheelRemainderX_ = 0;
  int64_t wheelRemainderY_ = 0;
  bool panning_ = false;
  Qt::MouseButton panButton_ = Qt::NoButton;
  QPointF panStart_;
  QPoint panOffsets_;
  // The pointer's last position in client coordinates, while it is over the viewport.
  std::optional<QPoint> pointer_;
  // The offsets the edges' DrawnAt were computed with: a point is compared with them as the
  // drawing showed it then, also after a scroll that has not been painted yet.
  QPoint edgeOffset_;
  // The node rectangles and edge chords for the hit tests: brought up to date by every paint
  // and, when the graph's geometry changed since, by the next hit test; forgotten when
  // elements come or go.
  mutable THitIndex hitIndex_;
  // The edges the last HighlightConnected highlighted; known until elements come or go.
  std::vector<TLvlGraphEdge*> highlighted_;
  bool highlightsKnown_ = false;

  TGraphicsColor color_ = clWhite;
  QString caption_;
  int32_t borderWidth_ = 0;
  bool showHint_ = true;
  int32_t loading_ = 0;
  int64_t repaintRequests_ = 0;
  std::optional<int32_t> screenHeight_;
  QString captionWidthFont_;
  std::optional<QFontMetricsF> captionMetrics_;
  std::unordered_map<std::string, TCaptionMeasure> captionWidths_;
  // The captions of the running layout being measured ahead of PlaceLevels (its font need not
  // be the caption font by then: PlaceLevels checks); null outside AutoLayout.
  std::unique_ptr<TCaptionPrefetch> captionPrefetch_;
  // The widths the last layout measured ahead, for captionWidthFont_: read in place beside
  // captionWidths_ (which holds only what was measured otherwise). Null when there are none.
  std::unique_ptr<TCaptionPrefetch> prefetchedWidths_;
  // The part of the client area being repainted; nothing outside it is drawn.
  QRect paintClip_;
  // The edges whose drawing can show in paintClip_, in drawing order (found by
  // ComputeEdgeCoords), and their places in the stored edge ends.
  std::vector<TLvlGraphEdge*> edgesToDraw_;
  std::vector<uint32_t> edgeSlotsToDraw_;
  // Each curved edge's path, cleared and filled again: a new one would take two allocations
  // per edge.
  QPainterPath curve_;
  // What the paint stored in the model last time, and from which inputs.
  std::unique_ptr<TPaintStore> paintStore_;
  std::vector<TEdgeQuantityLabel> edgeQuantities_;
  QPainter* canvas_ = nullptr;
  // The offsets the caption rectangles were stored with, to turn them back into unscrolled
  // pixels after a scroll that has not been painted yet.
  QPoint captionRectOffset_;
  /// GetGraphSize's pass over every node, kept while nothing it reads has changed. The node
  /// part follows the geometry and the style's width and gaps, the caption part the stored
  /// caption rectangles (the paint offset is added on each call); a structure change or
  /// another graph forgets both.
  struct TGraphSizeCache {
    bool nodesKnown = false;
    uint64_t geometrySerial = 0;
    int32_t width = 0, gapRight = 0, gapBottom = 0;
    int64_t nodesX = 0, nodesY = 0;
    bool captionsKnown = false;
    uint64_t captionRectSerial = 0;
    bool anyNode = false;
    int64_t captionRight = 0, captionBottom = 0;
  };
  mutable TGraphSizeCache graphSize_;
};

/// The control to put into a window: TCustomLvlGraphControl with its properties published
/// to Qt's property system, so that stored settings read and write them. Adds no behaviour.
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
  Q_PROPERTY(qint64 HiddenNodeBudget READ HiddenNodeBudget WRITE SetHiddenNodeBudget)
  Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
  Q_PROPERTY(bool HorizontalWheel READ HorizontalWheel WRITE SetHorizontalWheel)
  Q_PROPERTY(bool PreciseWheel READ PreciseWheel WRITE SetPreciseWheel)
  Q_PROPERTY(bool WheelZoom READ WheelZoom WRITE SetWheelZoom)
  Q_PROPERTY(float Zoom READ Zoom WRITE SetZoom STORED false)
  Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)

public:
  /// See TCustomLvlGraphControl::TCustomLvlGraphControl.
  explicit TLvlGraphControl(QWidget* parent = nullptr) : TCustomLvlGraphControl(parent) {}

  /// @{
  /// Whether the Tab key reaches the control (true at first).
  bool TabStop() const { return focusPolicy() & Qt::TabFocus; }
  void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus); }
  /// @}
};

}  // namespace gozinto
