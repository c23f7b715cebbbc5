/*
 * Caches a scaled picture of the control's drawing and paints a frame over it for the part in
 * view. Invalidate queues a render, Render stores the picture with its scale, and paintEvent only
 * combines that picture with the current scroll position and zoom. Mouse input runs the same
 * mapping backwards to scroll the control. AddOverviewDock chains onto the control's
 * OnEndAutoLayout, which is what invalidates the picture after a layout.
 */
#include "app/overview.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

#include "control/lvl_graph_control.h"
#include "graph/lvl_graph.h"

namespace gozinto {

TOverview::TOverview(TLvlGraphControl& control, QWidget* parent) : QWidget(parent), control_(control) {
  setObjectName(QStringLiteral("Overview"));
  setMinimumSize(120, 120);
  setCursor(Qt::PointingHandCursor);
  // The frame follows every scroll and zoom: each one repaints the drawing.
  control_.viewport()->installEventFilter(this);
}

void TOverview::Invalidate() {
  // Calls made before the timer fires share one render.
  if (pending_) return;
  pending_ = true;
  // A hidden overview renders when it is shown.
  QTimer::singleShot(0, this, [this] {
    // The flag is tested again because a direct Render or a showEvent may have done the work
    // meanwhile. When the panel is hidden it stays set, and showEvent picks it up.
    if (pending_ && isVisible()) Render();
  });
}

void TOverview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (pending_) Render();
}

void TOverview::Render() {
  pending_ = false;
  const QPoint size = control_.GetGraphSize();
  if (size.x() <= 0 || size.y() <= 0 || width() <= 0 || height() <= 0 || control_.LayoutNeeded()) {
    picture_ = QImage();
    update();
    return;
  }
  // Capped at 1, so a small drawing is not enlarged. A drawing of 800 by 400 on a panel of 200 by
  // 200 gives min(1, 0.25, 0.5) = 0.25 and a picture of 200 by 100.
  scale_ = static_cast<float>(std::min({1.0, double(width()) / size.x(), double(height()) / size.y()}));
  picture_ = QImage(std::max(1, static_cast<int>(std::ceil(size.x() * scale_))),
                    std::max(1, static_cast<int>(std::ceil(size.y() * scale_))), QImage::Format_RGB32);
  picture_.fill(Qt::white);
  QPainter painter(&picture_);
  painter.setRenderHint(QPainter::Antialiasing);
  try {
    control_.RenderScaled(painter, scale_);
  } catch (const std::exception&) {
    // A drawing that cannot be rendered leaves an empty overview; the window says why.
    picture_ = QImage();
  }
  ++renders_;
  update();
}

void TOverview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  if (picture_.isNull()) return;
  painter.drawImage(0, 0, picture_);
  // The part of the drawing the window shows.
  const double zoom = control_.Zoom();
  // Scroll positions and client sizes are in zoomed pixels: dividing by the zoom gives drawing
  // units, and scale_ turns those into panel pixels. At zoom 2 and scale 0.25, a ScrollLeft of 400
  // puts the frame's left edge at 50.
  const QRectF shown(control_.ScrollLeft() / zoom * scale_, control_.ScrollTop() / zoom * scale_,
                     control_.ClientWidth() / zoom * scale_, control_.ClientHeight() / zoom * scale_);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  painter.setBrush(Qt::NoBrush);
  // The frame is cropped to the picture, as the window can reach past the drawing, and moved in by
  // 1 so that the pen of width 2 stays inside.
  painter.drawRect(shown.intersected(QRectF(picture_.rect())).adjusted(1, 1, -1, -1));
}

void TOverview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Invalidate();
}

void TOverview::MoveTo(QPointF at) {
  if (picture_.isNull()) return;
  const double zoom = control_.Zoom();
  // The frame's mapping reversed, less half the window to centre it. At scale 0.25, zoom 2 and a
  // client width of 300, a click at 50 gives 400 - 150 = 250.
  const double x = at.x() / scale_ * zoom - control_.ClientWidth() / 2.0;
  const double y = at.y() / scale_ * zoom - control_.ClientHeight() / 2.0;
  // Near the left or top edge the result is negative and becomes 0; the upper bound keeps the cast
  // within int32_t.
  control_.SetScrollLeft(static_cast<int32_t>(std::clamp(std::round(x), 0.0, 2147483647.0)));
  control_.SetScrollTop(static_cast<int32_t>(std::clamp(std::round(y), 0.0, 2147483647.0)));
}

void TOverview::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) MoveTo(event->position());
}

void TOverview::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) MoveTo(event->position());
}

bool TOverview::eventFilter(QObject* watched, QEvent* event) {
  // Only the frame can have moved, so the cached picture is painted again, not rendered. The event
  // is passed on, so the viewport still paints itself.
  if (event->type() == QEvent::Paint && isVisible()) update();
  return QWidget::eventFilter(watched, event);
}

QDockWidget* AddOverviewDock(QMainWindow& window, QWidget* menu, TLvlGraphControl& control) {
  auto* dock = new QDockWidget(QObject::tr("Overview"), &window);
  dock->setObjectName(QStringLiteral("OverviewDock"));
  auto* overview = new TOverview(control, dock);
  dock->setWidget(overview);
  window.addDockWidget(Qt::RightDockWidgetArea, dock);
  dock->hide();
  QAction* toggle = dock->toggleViewAction();
  toggle->setObjectName(QStringLiteral("OverviewAction"));
  if (auto* viewMenu = qobject_cast<QMenu*>(menu)) viewMenu->addAction(toggle);
  // Until the user chooses, the overview shows for drawings larger than the window.
  auto chosen = std::make_shared<bool>(false);
  // triggered comes from the user's use of the action, not from setVisible, so the automatic
  // showing below does not count as a choice. The flag is shared because both handlers outlive
  // this function.
  QObject::connect(toggle, &QAction::triggered, dock, [chosen] { *chosen = true; });
  auto previous = control.OnEndAutoLayout;
  control.OnEndAutoLayout = [previous, overview, dock, chosen, &control](TCustomLvlGraphControl* sender) {
    if (previous) previous(sender);
    overview->Invalidate();
    // The scroll ranges are those of the new layout once the paint that ran it is done.
    QTimer::singleShot(0, dock, [dock, chosen, &control] {
      if (!*chosen) dock->setVisible(control.ScrollLeftMax() > 0 || control.ScrollTopMax() > 0);
    });
  };
  return dock;
}

}  // namespace gozinto
