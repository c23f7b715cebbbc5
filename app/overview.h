#pragma once
// TOverview: the whole drawing scaled down to the panel, with the part the window shows
// framed on it; a click or a drag there moves the window to that place. Its picture is
// rendered once per layout (and when the panel's size changes), never on a scroll; a hidden
// overview renders when it is shown again.

#include <QImage>
#include <QWidget>

class QDockWidget;
class QMainWindow;

namespace gozinto {

class TLvlGraphControl;

class TOverview : public QWidget {
  Q_OBJECT
public:
  TOverview(TLvlGraphControl& control, QWidget* parent);

  // Marks the picture as out of date; it is rendered again once the event loop is idle.
  void Invalidate();
  // Renders the picture now (the drawing's layout must be done).
  void Render();
  // How often the picture was rendered (a seam for tests).
  int64_t Renders() const { return renders_; }
  const QImage& Picture() const { return picture_; }
  // The drawing's scale on the panel.
  float Scale() const { return scale_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Centres the window on the drawing's point under `at` (panel coordinates).
  void MoveTo(QPointF at);

  TLvlGraphControl& control_;
  QImage picture_;
  float scale_ = 1;
  bool pending_ = false;
  int64_t renders_ = 0;
};

// The Overview dock of `window` on `control`: View ▸ Overview (in `menu` when given) shows and
// hides it; until then it shows itself when the drawing is larger than the window.
QDockWidget* AddOverviewDock(QMainWindow& window, QWidget* menu, TLvlGraphControl& control);

}  // namespace gozinto
