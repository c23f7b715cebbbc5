#pragma once
// TMainForm: the viewer's one window, created from its stored settings (a JSON resource),
// holding one graph control that fills it. Its creation handler reads "demo.csv" from the
// working directory into the control's graph and colours the nodes by role.

#include <QWidget>
#include <memory>

namespace gozinto {

class TLvlGraphControl;

class TMainForm : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(int Left READ Left WRITE SetLeft)
  Q_PROPERTY(int Top READ Top WRITE SetTop)
  Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
  Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
  Q_PROPERTY(int DesignPixelsPerInch READ DesignPixelsPerInch WRITE SetDesignPixelsPerInch)

public:
  // Applies the stored settings, scales the geometry from the design resolution to the
  // screen's, then runs FormCreate. An error leaving FormCreate goes to the error box; the
  // window opens all the same, with whatever the graph holds.
  static std::unique_ptr<TMainForm> Create();

  TLvlGraphControl* LvlGraphControl1() const { return lvlGraphControl1_; }

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& value) { setWindowTitle(value); }
  int Left() const { return x(); }
  void SetLeft(int value) { move(value, y()); }
  int Top() const { return y(); }
  void SetTop(int value) { move(x(), value); }
  int ClientWidth() const { return width(); }
  void SetClientWidth(int value) { resize(value, height()); }
  int ClientHeight() const { return height(); }
  void SetClientHeight(int value) { resize(width(), value); }
  int DesignPixelsPerInch() const { return designPixelsPerInch_; }
  void SetDesignPixelsPerInch(int value) { designPixelsPerInch_ = value; }

  // The creation handler: reads "demo.csv" and colours the nodes. Raises the reader's error.
  void FormCreate();

  // Design geometry scaled by the screen's resolution, halves to even.
  static int Scale(int designValue, int screenPixelsPerInch, int designPixelsPerInch);

private:
  TMainForm();
  // A menu bar above the control with the View menu (app/view_menu.h).
  void CreateViewMenu();

  TLvlGraphControl* lvlGraphControl1_;
  int designPixelsPerInch_ = 96;
  bool layoutFailureShown_ = false;
};

}  // namespace gozinto
